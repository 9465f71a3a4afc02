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
