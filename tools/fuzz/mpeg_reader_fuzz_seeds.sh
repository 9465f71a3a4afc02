#!/usr/bin/env bash
# Seeds of the MPEG fuzz targets: frames assembled bit by bit (silent
# Layer III of MPEG-1 and MPEG-2, silent Layer II, Layer I with a check word
# and a sub-band tone) bare and wrapped: ID3v2 tag, leading zeros, RIFF
# "data" chunk, "INFO" header, MPEG-1 and MPEG-2 program streams.
# $1 is the folder to fill.
set -euo pipefail
seeds=$1
command -v python3 >/dev/null || exit 0
python3 - "$seeds" <<'PY'
import os, struct, sys
out = sys.argv[1]

class Bits:
    def __init__(self):
        self.bits = []
    def put(self, value, n):
        self.bits += [(value >> i) & 1 for i in range(n - 1, -1, -1)]
    def bytes(self, size):
        b = self.bits + [0] * (size * 8 - len(self.bits))
        return bytes(int("".join(map(str, b[i:i + 8])), 2) for i in range(0, size * 8, 8))

def crc16(bits):
    crc = 0xFFFF
    for bit in bits:
        top = (crc >> 15) & 1
        crc = (crc << 1) & 0xFFFF
        if top != bit:
            crc ^= 0x8005
    return crc

def header(w, mpeg1, layer, protect, rate_index, freq, stereo):
    w.put(0xFFF, 12); w.put(1 if mpeg1 else 0, 1); w.put(4 - layer, 2); w.put(0 if protect else 1, 1)
    w.put(rate_index, 4); w.put(freq, 2); w.put(0, 2); w.put(0 if stereo else 3, 2); w.put(0, 6)

def silent(count, layer, stereo, mpeg1=True, rate_index=9, size=384):
    frame = Bits(); header(frame, mpeg1, layer, False, rate_index, 1, stereo)
    return frame.bytes(size) * count

def tone(count, stereo, band):
    ch = 2 if stereo else 1
    w = Bits(); header(w, True, 1, True, 4, 1, stereo)
    alloc = [3 if sb == band else 0 for sb in range(32) for _ in range(ch)]
    check = Bits(); [check.put(a, 4) for a in alloc]
    w.put(crc16(w.bits[16:32] + check.bits), 16)
    for a in alloc: w.put(a, 4)
    for _ in range(ch): w.put(6, 6)
    for s in range(12):
        for _ in range(ch): w.put(7 + [6, 0, -6, 0][s % 4], 4)
    return w.bytes(128) * count

def write(name, data):
    open(os.path.join(out, name), "wb").write(data)

l1 = tone(6, True, 5)
l3 = silent(8, 3, True)
write("l3_stereo.mp3", l3)
write("l3_mpeg2_mono.mp3", silent(6, 3, False, False, 8, 192))
write("l2_silent.mp2", silent(5, 2, True, rate_index=8))
write("l1_tone.mp1", l1)
write("l1_mono.mp1", tone(4, False, 11))
write("id3.mp3", b"ID3\x03\x00\x00\x00\x00\x01\x00" + b"TIT2\x00\x00\x00\x02\x00\x00\x00x" + bytes(128 - 12) + l3)
write("zeros.mp3", bytes(512) + l1)
riff = b"WAVEfmt \x10\x00\x00\x00" + bytes(16) + b"fact\x03\x00\x00\x00abc\x00" + b"data" + struct.pack("<I", len(l1)) + l1
write("riff.wav", b"RIFF" + struct.pack("<I", len(riff)) + riff)
write("info.mp3", b"INFO\x00\x00\x00\x05abcde" + l3)

def program_stream(audio, mpeg2, payload=500):
    ps = bytearray()
    def pack():
        ps.extend(b"\x00\x00\x01\xba")
        ps.extend(b"\x44\x00\x04\x00\x04\x01\x01\x89\xc3\xf9\xff" if mpeg2 else b"\x21\x00\x01\x00\x01\x80\x1b\x91")
    def packet(sid, head, data):
        ps.extend(b"\x00\x00\x01" + bytes([sid]) + struct.pack(">H", len(head) + len(data)) + head + data)
    pack()
    packet(0xBB, b"", b"\x80\x1b\x91\x04\xe1\xff\xc0\xc0\x20\xe0\xe0\x2e")
    n = 0
    for at in range(0, len(audio), payload):
        if n % 3 == 2: pack()
        packet(0xE0, b"\x81\x00\x00" if mpeg2 else b"\x0f", b"\x00\x00\x01\xb3" + bytes(20))
        if mpeg2:
            head = b"\x81\x80\x05\x21\x00\x01\x00\x01" if n % 2 == 0 else b"\x81\x00\x00"
        else:
            head = [b"\xff\x40\x20\x21\x00\x01\x00\x01", b"\x31\x00\x01\x00\x01\x11\x00\x01\x00\x01", b"\x0f"][n % 3]
        packet(0xC0, head, audio[at:at + payload])
        n += 1
    ps.extend(b"\x00\x00\x01\xb9")
    return bytes(ps)

write("ps1.mpg", program_stream(l1, False))
write("ps2.mpg", program_stream(l3, True))
PY
