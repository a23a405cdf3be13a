#!/bin/sh
# Draws docs/images/pad-mapping.png, the game-controller picture of the
# README, with ffmpeg's drawing filters: run it from anywhere after changing
# the mapping (ui/input/pad_input.h) and look at the result.
set -eu
here=$(dirname "$0")
font=/usr/share/fonts/truetype/fonts-japanese-gothic.ttf
box() { printf 'drawbox=x=%s:y=%s:w=%s:h=%s:color=%s:t=fill,' "$1" "$2" "$3" "$4" "$5"; }
text() { printf "drawtext=fontfile=%s:fontsize=%s:fontcolor=%s:x=%s:y=%s:text='%s'," "$font" "$1" "$2" "$3" "$4" "$5"; }
f=""
# The pad: shoulders, body, D-pad, stick, Start and the four face buttons.
f="$f$(box 300 78 110 26 0x707070)$(box 490 78 110 26 0x707070)"
f="$f$(text 15 white 338 83 LB)$(text 15 white 528 83 RB)"
f="$f$(box 280 104 340 200 0x303030)$(box 284 108 332 192 0xd8d8d8)"
f="$f$(box 315 170 78 26 0x404040)$(box 341 144 26 78 0x404040)"
f="$f$(box 390 240 44 44 0x404040)$(box 398 248 28 28 0x808080)"
f="$f$(box 432 150 40 16 0x404040)$(text 11 white 436 152 Start)"
f="$f$(box 532 132 28 28 0xd0b000)$(text 16 black 540 136 Y)"
f="$f$(box 500 164 28 28 0x2060d0)$(text 16 white 508 168 X)"
f="$f$(box 564 164 28 28 0xc03030)$(text 16 white 572 168 B)"
f="$f$(box 532 196 28 28 0x20a040)$(text 16 white 540 200 A)"
# Leader lines from each control to its meaning.
f="$f$(box 230 90 70 2 0x909090)$(box 600 90 70 2 0x909090)"
f="$f$(box 230 182 85 2 0x909090)$(box 230 262 160 2 0x909090)"
f="$f$(box 452 166 2 150 0x909090)$(box 230 316 224 2 0x909090)"
f="$f$(box 560 145 110 2 0x909090)$(box 592 177 78 2 0x909090)$(box 560 215 110 2 0x909090)"
f="$f$(box 514 192 2 135 0x909090)$(box 514 327 156 2 0x909090)"
# What each control does (no commas or colons: they end a filter).
f="$f$(text 20 black 20 20 'Game controller')"
f="$f$(text 14 black 20 72 'LB  backlog (Page Up)')$(text 14 black 20 92 '    page back')"
f="$f$(text 14 black 680 72 'RB  page forward')$(text 14 black 680 92 '    (Page Down)')"
f="$f$(text 14 black 20 164 'D-pad  select a button')$(text 14 black 20 184 '   (arrow keys)  moves')"
f="$f$(text 14 black 20 204 '   the pointer when')$(text 14 black 20 224 '   nothing is selectable')"
f="$f$(text 14 black 20 255 'Left stick  moves the')$(text 14 black 20 275 '   pointer')"
f="$f$(text 14 black 680 138 'Y  auto mode (A)')"
f="$f$(text 14 black 680 170 'B  right click - menu or')$(text 14 black 680 188 '   hide as the game says')"
f="$f$(text 14 black 680 208 'A  click and advance')$(text 14 black 680 226 '   (Return)')"
f="$f$(text 14 black 680 320 'X  skip on / off')"
f="$f$(text 14 black 20 309 'Start  in-game menu (C)')"
ffmpeg -loglevel error -y -f lavfi -i color=c=white:s=920x350 -vf "${f%,}" -frames:v 1 "$here/pad-mapping.png"
