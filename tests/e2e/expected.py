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


# Words and set phrases that a line never begins inside, in whichever
# paragraph they occur, as a Thai reader says: written down here, apart from
# the program's line-break table and the list it is made from.
WORDS_KEPT_WHOLE = [
    "ในเมื่อ", "ใครต่อใคร", "เกินไป", "สักนิด", "ตลอดเวลา", "ความรัก", "คำถาม", "เพียงใด",
    "ไม่มีวัน", "ราวกับ", "บางครั้ง", "ตอนนี้", "ไม่นาน", "สักพัก", "ยืนยาว", "เอาแต่ใจ",
    "นานแสนนาน", "ตัดสินใจ", "ชั่วครู่", "ผลิบาน", "ชิดใกล้", "วิถีชีวิต", "ห่างไกล", "มากกว่า",
    "เท่านี้", "ขอให้", "คำพูด", "บอกลา",
    "ทุ่มเทเข้าไว้", "ยุ่งเกี่ยวกับ", "ไม่ได้", "ทุกหนทุกแห่ง", "ร่วมกัน", "คนรอบข้าง", "แต่อย่างใด",
    # And those the same reading finds libthai splitting.
    "ต่อไป", "สองคน", "ทั้งคู่", "ทั้งสอง", "บุคคลที่สาม", "คนอื่น", "มากน้อย", "แค่ไหน",
    "ขึ้นอยู่กับ", "ขนาดนี้", "เจ้าอารมณ์", "ใจเย็น", "อีกฝ่าย", "เหมือนเดิม", "อย่างน้อย",
    "สักคน", "ใกล้ชิด", "มากขึ้น", "ครั้งนี้", "ออกมา", "ถือเสียว่า", "แยกทาง", "ผู้เดียว",
    "เคียงข้าง", "ข้างหน้า", "จับมือ", "เสมอมา", "ความสัมพันธ์", "อย่างมาก", "ไม่น้อย",
    "จับตาดู", "เหล่านั้น", "ดีกว่า", "กลุ้มใจ", "เข้าไว้", "วันนี้", "สักวันหนึ่ง", "ความสุข",
    "ตลอดกาล", "แรกพบ", "ฟ้าลิขิต", "ชาติปางก่อน", "บททดสอบ", "ยังคง", "ไม่ใช่", "หลงเชื่อ",
    "ซุบซิบนินทา", "เข้ามา",
]

# Joins where a line may begin (at the bar) but a typesetter would rather it
# did not, where the line can do otherwise.
WEAK_JOINS = [
    "อีก|ไม่นาน", "ห่าง|กัน", "ความ|เอาแต่ใจ", "มาก|นัก", "คลาด|กัน", "ขอ|ให้", "คน|สองคน",
    "อยาก|ให้", "รัก|กัน", "การ|ตัดสินใจ", "ให้|กัน", "ก็ต้อง|เกิด", "คุณ|กับเขา", "ถาม|ใจ",
    "ได้|แล้ว", "ฝ่าย|หนึ่ง", "ใกล้|กัน",
]

# Where a Thai typesetter never lets a line begin (at the bar), as read in
# the ten paragraphs, by the rule each breaks (the same reading as
# engine/tests/ThaiLineWords.h). A leading space stands for a space or the
# paragraph's start.
RULED_JOINS = {
    # ก็ stays with the words it follows up.
    "subject-ko": [
        "เอง|ก็", "เขา|ก็", "หนึ่ง|ก็", "อีกฝ่าย|ก็", "ไม่ได้|ก็", "ทั้งสอง|ก็", "บ้าง|ก็",
        "อย่างน้อย|ก็", "อย่างไร|ก็",
    ],
    # A short word that opens a phrase after a space (or the paragraph) never ends a line alone.
    "opener": [
        " ขอ|เพียง", " แล้ว|คุณ", " เขา|ยัง", " เมื่อ|คุณ", " คุณ|ก็", " และ|อีก", " แต่|อย่า",
        " คุณ|ไม่", " ก็|ย่อม", " ฝ่าย|หนึ่ง", " ส่วน|อีกฝ่าย", " หาก|อยาก", " ใจ|คง", " หาก|เขา",
        " ก็|คง", " ลอง|มอง", " เผื่อ|ว่า", " แม้|บางครั้ง", " แต่|ทั้งสอง", " และ|ยิ่ง",
        " ถึง|จะ", " ลอง|คบ", " ถ้า|คบ", " ก็|ให้", " แต่|พยายาม", " มี|เขา", " สิ่ง|ที่",
        " ก็|จะ", " และ|ช่วย", " จึง|มี", " แต่|คุณ", " ด้วย|ต่าง", " หาก|คุณ", " ทำ|จิตใจ",
        " แต่|สักวันหนึ่ง", " ใจ|ของ", " ก็|ขอให้", " แม้|จะ",
    ],
    # A measure phrase stays with what it measures.
    "measure": [
        "ดี|เพียงใด", "มากน้อย|แค่ไหน", "มาก|เพียงใด", "ไกล|สักแค่ไหน", "ไกลสัก|แค่ไหน", "เลย|สักนิด",
    ],
    # A pronoun stays with the pronoun or number it is paired with.
    "pair": [
        "คุณ|กับเขา", "คุณกับ|เขา", "คุณ|สองคน", "คุณ|ทั้งคู่", "คุณ|ทั้งสอง",
    ],
    # A word that leans on the one before never opens a line.
    "lean": [
        "คุณ|นัก", "คุณ|เอง", "อยู่|นี้", "คำถาม|นี้", "นี้|ได้", "ได้|แล้ว", "รู้|เอง",
        "เข้าใจ|กัน", "ทั้งคู่|ได้", "มาก|นัก", "เพียงใด|นั้น", "หวาน|กัน", "ดี|ไป", "ไป|กว่า",
        "กว่า|กัน", "กัน|เลย", "ตกลง|กัน", "ห่าง|กัน", "ใจเย็น|ลง", "คืนดี|กัน", "กัน|ได้",
        "เอาแต่ใจ|ลง", "ลง|บ้าง", "จะ|ได้พบ", "จะ|ได้รัก", "จะ|ได้เป็น", "รัก|กัน", "บอกลา|กัน", "ต่อ|กัน", "อีก|แล้ว",
        "คนอื่น|ไว้", "ไว้|บ้าง", "ห่วง|ไป", "ไป|เลย", "คุณ|เอ๋ย", "อยู่|แล้ว", "เข้ามา|บ้าง",
        "ช่วย|กัน", "แก้ไข|ได้", "ใกล้ชิด|กัน", "เหมาะสม|กัน", "คบ|กัน", "คบ|แล้ว", "ไป|ด้วย",
        "ด้วย|กัน", "แยกทาง|กัน", "ให้|กัน", "เคียงข้าง|กัน", "จับมือ|กัน", "ไป|ได้",
        "เหล่านั้น|เลย", "กัน|นั้น", "ที่สุด|แล้ว", "มัน|เถิด", "อะไร|เลย", "คู่|กัน", "กัน|แล้ว",
        "คลาด|กัน", "อยู่|บ้าง", "นับ|ได้", "รู้ใจ|กัน", "ฟ้าลิขิต|ไว้", "ดูแล|กัน", "ห่างไกล|กัน",
        "กัน|บ้าง", "ใกล้|กัน",
        "มี|ร่วมกัน", "มั่นคง|ที่สุด", "อย่างไร|ต่อไป",
    ],
    # A ไม่ได้ that ends a clause stays with its verb.
    "post-negation": [
        "ตกลงกัน|ไม่ได้", "ด้วยกัน|ไม่ได้",
    ],
    # Negation stays with its verb, ความ and การ with their noun, ช่าง with its adjective; ทั้ง, เพียง, แค่, กำลัง with what they qualify.
    "bound": [
        "ไม่|ผิดหวัง", "เพียง|มอบ", "ทั้ง|ดวง", "การ|ตอบแทน", "กำลัง|ทดสอบ", "แค่|คิด",
        "ไม่|แน่ใจ", "เพียง|ความ", "ความ|หลงใหล", "อย่า|ปล่อย", "ไม่|รู้ตัว", "ไม่|จำเป็น",
        "อย่า|ไป", "ความ|เจ้าอารมณ์", "ไม่|เข้าใจ", "ความ|เอาแต่ใจ", "เพียง|เท่านี้", "ไม่|เคย",
        "ไม่|มี", "ไม่|เสียหาย", "อย่า|ห่วง", "ช่าง|เหมาะสม", "แค่|แยกทาง", "อย่า|สนใจ", "ไม่|ว่า",
        "การ|ตัดสินใจ", "อย่า|จู้จี้", "เพียง|ผู้เดียว", "ไม่|ลงมือ",
    ],
    # A fixed phrase is read as one.
    "fixed": [
        "ต่าง|ฝ่ายต่าง", "ต่างฝ่าย|ต่าง", "ต่าง|ก็", "ใคร|สักคน", "เล่น|สนุก", "เป็นไร|ไป",
        "จู้จี้|จุกจิก",
        "อะไร|จะเกิด", "อะไรจะ|เกิด", "จะเกิด|ก็ต้อง", "เกิดก็|ต้อง", "ก็ต้อง|เกิด",
    ],
}

# Under this many spacing characters (combining marks take no room), a word
# alone on a paragraph's last line looks dropped there.
SHORT_WORD_LENGTH = 4


def spacing_length(text):
    """How many characters of `text` take room on a line."""
    return sum(1 for c in text if not ("\u0e31" == c or "\u0e34" <= c <= "\u0e3a"
                                       or "\u0e47" <= c <= "\u0e4e"))


def ruled_starts(text):
    """Where RULED_JOINS says no line begins in `text`: {offset: rule}."""
    spaced = " " + text
    out = {}
    for rule, joins in RULED_JOINS.items():
        for join in joins:
            bar = join.index("|")
            joined = join.replace("|", "")
            at = spaced.find(joined)
            while at >= 0:
                out.setdefault(at + bar - 1, rule)
                at = spaced.find(joined, at + 1)
    return out


def ruled_breaks(text, starts):
    """The lines (after the first) that begin where a rule of RULED_JOINS
    says no, as {rule: [the text around each]}."""
    ruled = ruled_starts(text)
    out = {}
    for start in starts[1:]:
        if start in ruled:
            out.setdefault(ruled[start], []).append(
                text[max(0, start - 8):start] + "|" + text[start:start + 8])
    return out


def needless_ruled_breaks(text, starts, allowed):
    """Of the ruled breaks, those where the line before had another of the
    `allowed` starts that breaks no rule: not a fallback, a fault."""
    ruled = ruled_starts(text)
    return [text[max(0, s - 8):s] + "|" + text[s:s + 8] for i, s in enumerate(starts)
            if i > 0 and s in ruled and
            any(starts[i - 1] < b < s and b not in ruled for b in allowed)]


def line_faults(text, starts, word_starts):
    """What a Thai reader faults in the lines of a paragraph that begin at
    `starts` (the first one at 0): listed words split, a short word alone on
    the last line though the line before had another word to give up (a
    word start of `word_starts` not inside a listed word), and lines that
    begin at a weak join. Each fault is the text around it, with a bar."""

    def around(at):
        return text[max(0, at - 8):at] + "|" + text[at:at + 8]

    inside = set()
    for word in WORDS_KEPT_WHOLE:
        at = text.find(word)
        while at >= 0:
            inside.update(range(at + 1, at + len(word)))
            at = text.find(word, at + 1)
    splits = [around(s) for s in starts[1:] if s in inside]
    weak = []
    for s in starts[1:]:
        for join in WEAK_JOINS:
            bar = join.index("|")
            if s >= bar and text.startswith(join.replace("|", ""), s - bar):
                weak.append(around(s))
    lone = []
    if len(starts) >= 2:
        before, last = starts[-2], starts[-1]
        if spacing_length(text[last:].strip()) < SHORT_WORD_LENGTH and any(
                before < w < last and w not in inside for w in word_starts):
            lone.append(around(last))
    return {"splits": splits, "lone": lone, "weak": weak, "ruled": ruled_breaks(text, starts)}
