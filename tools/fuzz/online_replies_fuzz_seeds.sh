#!/usr/bin/env bash
# Seeds of online_replies_fuzz: the first byte picks the reader (0 update
# check, 1 exchange receive, 2 exchange send, 3 note), the rest is the reply
# as the server sends it. $1 is the folder to fill.
set -euo pipefail
seeds=$1
printf '\000HTTP/1.0 200 OK\r\n\r\nOK\n7.11\n' >"$seeds/update.txt"
printf '\001HTTP/1.0 200 OK\r\n\r\n' >"$seeds/receive.txt"
printf '\002HTTP/1.0 200 OK\r\n\r\nok\n' >"$seeds/send.txt"
printf '\003HTTP/1.0 200 OK\r\n\r\n' >"$seeds/note.txt"
printf '\000HTTP/1.0 200 OK\r\nContent-Length: 13\r\n\r\nok\r\n7.10.1\r\n' >"$seeds/update-crlf.txt"
printf '\000OK\n007.010.0\n' >"$seeds/update-zeros.txt"
printf '\000OK\n7.x\n' >"$seeds/update-not-a-version.txt"
printf '\003HTTP/1.0 200 OK\n\n<b>Refused</b>\001\t\r\n' >"$seeds/note-refused.txt"
printf '\001HTTP/1.0 200 OK\r\n\r\n78DA65CDB10AC2301485E1570977D72A0E3A2429483BB8B8F8042139B6017B5372A3C4B7170A75D0F5FC7C1CDDD6E9A15EC812131BDA6F77A4C03E85C883A167B96F4ED45A3D67088A58DDC50C5F527EABAB9B60E8EC4468ED8A97AD0366527DF5A3E301170EA8860ED458DD7CF90FB98D2E23FCA1E382D6F30F9C4F3A36' >"$seeds/receive-presets.txt"
printf '\001HTTP/1.0 200 OK\n\n78DAB329284A2D4E2D29B6B38130145C2B923312F3D2533DF352522B6C950C95F4ED6CF4618A008CF21059' >"$seeds/receive-nameless.txt"
printf '\002HTTP/1.0 200 OK\r\nContent-Length: 9\r\n\r\n  oK \r\nmore' >"$seeds/send-ok-lines.txt"
printf '\002HTTP/1.0 500 Error\r\n\r\nNOT OK\n' >"$seeds/send-refused.txt"
