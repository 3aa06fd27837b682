# SPDX-License-Identifier: MIT
"""What the window must show, written down here or worked out the slow,
obvious way, never asked of the program's own engine: a fault there must not
be able to set the tests' expectations too."""

# The first words of the paragraph of each love number, 0 to 9.
PARAGRAPH_OPENINGS = [
    "ทุ่มเทเข้าไว้ไม่ผิดหวังแน่",
    "คุณกับเขาเข้าใจกันดี",
    "เพราะความเจ้าอารมณ์",
    "ใจคงจะต้องบอกลากันเพียงเท่านี้",
    "อย่าห่วงไปเลยคุณเอ๋ย",
    "ลองคบกันดูหน่อยจะเป็นไรไป",
    "มีเขาเพียงผู้เดียวที่ชิดใกล้",
    "ความสัมพันธ์ของคุณกับเขา",
    "ปล่อยให้มันเป็นไปตามวิถีชีวิตของมัน",
    "ใจของคุณกับเขานับได้ว่ารู้ใจกัน",
]

VOWEL_WEIGHTS = {"a": 1, "e": 5, "i": 1, "o": 2, "u": 2}


def love_number(your_name, lover_name):
    """Join the names, lower-case A to Z, add up the vowels' weights, and add
    the first two decimal digits of the sum until one digit is left."""
    joined = your_name + lover_name
    lower = "".join(chr(ord(c) + 32) if "A" <= c <= "Z" else c for c in joined)
    total = sum(VOWEL_WEIGHTS.get(c, 0) for c in lower)
    while total >= 10:
        digits = str(total)
        total = int(digits[0]) + int(digits[1])
    return total


def is_paragraph_of(shown, number):
    """Whether a prediction box's text is the paragraph of that love number,
    by its first words."""
    return shown.startswith(PARAGRAPH_OPENINGS[number])
