<?xml version="1.0" encoding="utf-8"?>
<!-- SPDX-License-Identifier: MIT -->
<!-- Thai for the strings of Qt itself that this program's window shows: the
     context menus of the name fields, the prediction box, its scroll bar and
     the error box's text, and what the accessibility bridge tells a screen
     reader. Qt ships no Thai of its own. -->
<TS version="2.1" language="th_TH" sourcelanguage="en">
<context>
    <name>QLineEdit</name>
    <message>
        <source>&amp;Undo</source>
        <translation>เลิกทำ(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>ทำซ้ำ(&amp;R)</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>ตัด(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>คัดลอก(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>วาง(&amp;P)</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>ลบ</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>เลือกทั้งหมด</translation>
    </message>
</context>
<context>
    <name>QWidgetTextControl</name>
    <message>
        <source>&amp;Copy</source>
        <translation>คัดลอก(&amp;C)</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>เลือกทั้งหมด</translation>
    </message>
</context>
<context>
    <name>QScrollBar</name>
    <message>
        <source>Scroll here</source>
        <translation>เลื่อนมาที่นี่</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>บนสุด</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>ล่างสุด</translation>
    </message>
    <message>
        <source>Page up</source>
        <translation>ขึ้นหนึ่งหน้า</translation>
    </message>
    <message>
        <source>Page down</source>
        <translation>ลงหนึ่งหน้า</translation>
    </message>
    <message>
        <source>Scroll up</source>
        <translation>เลื่อนขึ้น</translation>
    </message>
    <message>
        <source>Scroll down</source>
        <translation>เลื่อนลง</translation>
    </message>
</context>
<context>
    <name>QAccessibleActionInterface</name>
    <message>
        <source>Triggers the action</source>
        <translation>เรียกใช้คำสั่งนี้</translation>
    </message>
    <message>
        <source>Sets the focus</source>
        <translation>ย้ายโฟกัสมาที่นี่</translation>
    </message>
    <message>
        <source>Increase the value</source>
        <translation>เพิ่มค่า</translation>
    </message>
    <message>
        <source>Decrease the value</source>
        <translation>ลดค่า</translation>
    </message>
</context>
<context>
    <name>QSpiAccessibleBridge</name>
    <!-- The role names a screen reader may read out, for the roles this program's windows and menus have. -->
    <message>
        <source>application</source>
        <translation>แอปพลิเคชัน</translation>
    </message>
    <message>
        <source>frame</source>
        <translation>หน้าต่าง</translation>
    </message>
    <message>
        <source>label</source>
        <translation>ป้ายกำกับ</translation>
    </message>
    <message>
        <source>text</source>
        <translation>ช่องข้อความ</translation>
    </message>
    <message>
        <source>filler</source>
        <translation>ส่วนเติม</translation>
    </message>
    <message>
        <source>scroll bar</source>
        <translation>แถบเลื่อน</translation>
    </message>
    <message>
        <source>push button</source>
        <translation>ปุ่ม</translation>
    </message>
    <message>
        <source>alert message</source>
        <translation>ข้อความแจ้งเตือน</translation>
    </message>
    <message>
        <source>graphic</source>
        <translation>รูปภาพ</translation>
    </message>
    <message>
        <source>panel</source>
        <translation>แผง</translation>
    </message>
    <message>
        <source>popup menu</source>
        <translation>เมนูป๊อปอัป</translation>
    </message>
    <message>
        <source>menu item</source>
        <translation>รายการเมนู</translation>
    </message>
    <message>
        <source>separator</source>
        <translation>เส้นคั่น</translation>
    </message>
</context>
</TS>
