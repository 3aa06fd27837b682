// SPDX-License-Identifier: MIT
#pragma once

// What a Thai reader says about where the paragraphs' lines may break,
// written down by hand for the tests, apart from the program's line-break
// table and the list it is made from: a fault there must not be able to set
// what the tests expect.

#include <array>
#include <string_view>

namespace love::test {

// Words and set phrases that a line never begins inside, in whichever
// paragraph they occur.
inline constexpr auto kWordsKeptWhole = std::to_array<std::string_view>({
    "ในเมื่อ",
    "ใครต่อใคร",
    "เกินไป",
    "สักนิด",
    "ตลอดเวลา",
    "ความรัก",
    "คำถาม",
    "เพียงใด",
    "ไม่มีวัน",
    "ราวกับ",
    "บางครั้ง",
    "ตอนนี้",
    "ไม่นาน",
    "สักพัก",
    "ยืนยาว",
    "เอาแต่ใจ",
    "นานแสนนาน",
    "ตัดสินใจ",
    "ชั่วครู่",
    "ผลิบาน",
    "ชิดใกล้",
    "วิถีชีวิต",
    "ห่างไกล",
    "มากกว่า",
    "เท่านี้",
    "ขอให้",
    "คำพูด",
    "บอกลา",
    "ทุ่มเทเข้าไว้",
    "ยุ่งเกี่ยวกับ",
    "ไม่ได้",
    "ทุกหนทุกแห่ง",
    "ร่วมกัน",
    "คนรอบข้าง",
    "แต่อย่างใด",
    // And those the same reading finds libthai splitting.
    "ต่อไป",
    "สองคน",
    "ทั้งคู่",
    "ทั้งสอง",
    "บุคคลที่สาม",
    "คนอื่น",
    "มากน้อย",
    "แค่ไหน",
    "ขึ้นอยู่กับ",
    "ขนาดนี้",
    "เจ้าอารมณ์",
    "ใจเย็น",
    "อีกฝ่าย",
    "เหมือนเดิม",
    "อย่างน้อย",
    "สักคน",
    "ใกล้ชิด",
    "มากขึ้น",
    "ครั้งนี้",
    "ออกมา",
    "ถือเสียว่า",
    "แยกทาง",
    "ผู้เดียว",
    "เคียงข้าง",
    "ข้างหน้า",
    "จับมือ",
    "เสมอมา",
    "ความสัมพันธ์",
    "อย่างมาก",
    "ไม่น้อย",
    "จับตาดู",
    "เหล่านั้น",
    "ดีกว่า",
    "กลุ้มใจ",
    "เข้าไว้",
    "วันนี้",
    "สักวันหนึ่ง",
    "ความสุข",
    "ตลอดกาล",
    "แรกพบ",
    "ฟ้าลิขิต",
    "ชาติปางก่อน",
    "บททดสอบ",
    "ยังคง",
    "ไม่ใช่",
    "หลงเชื่อ",
    "ซุบซิบนินทา",
    "เข้ามา",
});

// Joins where a line may begin (at the bar) but a typesetter would rather it
// did not, where the line can do otherwise.
inline constexpr auto kWeakJoins = std::to_array<std::string_view>({
    "อีก|ไม่นาน",
    "ห่าง|กัน",
    "ความ|เอาแต่ใจ",
    "มาก|นัก",
    "คลาด|กัน",
    "ขอ|ให้",
    "คน|สองคน",
    "อยาก|ให้",
    "รัก|กัน",
    "การ|ตัดสินใจ",
    "ให้|กัน",
    "ก็ต้อง|เกิด",
    "คุณ|กับเขา",
    "ถาม|ใจ",
    "ได้|แล้ว",
    "ฝ่าย|หนึ่ง",
    "ใกล้|กัน",
});

// Under this many characters, a word alone on a paragraph's last line looks
// dropped there.
inline constexpr int kShortWordLength = 4;

}  // namespace love::test
