# SPDX-License-Identifier: MIT
"""What the window must show, written down here or worked out the slow,
obvious way, never asked of the program's own engine: a fault there must not
be able to set the tests' expectations too."""

import hashlib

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

# The last words of each paragraph (5 ends in a space, which belongs to it).
PARAGRAPH_CLOSINGS = [
    "ขอเพียงมอบใจให้ทั้งดวง",
    "ก็ย่อมมีคนอิจฉาและคอยแซวอยู่เป็นธรรมดา",
    "ได้รักกันไปอีกนานแสนนาน",
    "ที่เข้าใจคุณมากกว่าเขา",
    "คุณก็ไม่มีวันเปลี่ยนใจไปจากเขาแน่นอน",
    "แต่พยายามอย่าจู้จี้จุกจิกกับเขาจนเกินไป ",
    "และช่วยกันสร้างฝันที่มีร่วมกันให้เป็นจริง",
    "ความรักที่มีให้กันนั้นมั่นคงที่สุดแล้ว",
    "คู่ชีวิตที่มีความสุขไปตลอดกาล",
    "เพราะหัวใจของทั้งคู่ยังคงอยู่ใกล้กันเสมอ",
]

# Each paragraph's length in characters, combining marks counted, and the
# SHA-256 of its UTF-8 bytes: the ends show which paragraph it is and that
# neither end was cut or changed; the sum pins every word in between (a third
# copy of the whole text would have to be kept in step by hand). After a
# change of wording: python3 -c 'import hashlib,sys;
# t=sys.argv[1]; print(len(t), hashlib.sha256(t.encode()).hexdigest())' TEXT
PARAGRAPH_LENGTHS = [425, 359, 354, 224, 260, 242, 212, 290, 289, 344]
PARAGRAPH_SHA256 = [
    "d2f620bbbdf8aaad7c79fdc10b26f94919d5afc47578d21118ca844045828dd4",
    "e07881dff6484a13c8033391afad9af47274437655aa5c898a96d5cfabb4c1fa",
    "bac08dbe6c6b80e7d8ee58ff613be59b3125b3b6b4f9340f27ade8aa2f3c9872",
    "ece03f087d3d5d233d1521d45f728a04540e51a1cfdfc40c4e82339d94561fab",
    "fe379a7304f3dcfbd1073092b2e0c2871ad930e1f081f58218ef882c7d5ca508",
    "fc9c1fe1868c041ea1f7648112130d36f2253d69c9515fe37679746638e3059a",
    "ca049d10ad3c8e474fcdba920ba60b95b6ae0470794cb69ec49a82665411edbe",
    "90eaa616ea0510658816ff38d2ca6baee921bb4ccd1c954003671a655736bdda",
    "5ceec45d98f11d72b154b3cd07af176df18818d2f2415299b38f438bd2acb329",
    "471d14c8401bf3be031a8adb16fe8acf0938f89e0961f419fed0e425a2821bf3",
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


def paragraph_fault(shown, number):
    """What is wrong with a prediction box's text as the paragraph of that
    love number, or None when it is that paragraph, whole."""
    if not shown.startswith(PARAGRAPH_OPENINGS[number]):
        return f"does not open as paragraph {number}: {shown[:30]!r}"
    if not shown.endswith(PARAGRAPH_CLOSINGS[number]):
        return f"paragraph {number} does not end as it should: ...{shown[-30:]!r}"
    if len(shown) != PARAGRAPH_LENGTHS[number]:
        return f"paragraph {number} is {len(shown)} characters, not {PARAGRAPH_LENGTHS[number]}"
    if hashlib.sha256(shown.encode("utf-8")).hexdigest() != PARAGRAPH_SHA256[number]:
        return f"paragraph {number} has its ends and length but other words in between"
    return None


def is_paragraph_of(shown, number):
    """Whether a prediction box's text is the paragraph of that love number, whole."""
    return paragraph_fault(shown, number) is None
