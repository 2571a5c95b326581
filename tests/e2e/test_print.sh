#!/usr/bin/env bash
# Printing through a real print spooler: a private CUPS server whose default queue writes PDF
# files, the print screen driven with real pointer events, and each printed page turned back
# into pixels and compared with the drawing. Then the faults: no printer, no print server.
source "$(dirname "$0")/lib.sh"
program_folder
PASSED=0
pass() { PASSED=$((PASSED + 1)); }

start_cupsd
OUT=$CUPS_OUT

# ---- the program, with a scene in colour -------------------------------------------------
start_x 1024 768
settings 1 32
start_program
main_window

# The print box is centred on the drawing area.
read -r BW BH < <("$BUILD/tools/mazurelle-dxg" list "$BUILD/res/tools.dxg" |
  awk '$2 == "printbox" {split($3, s, "x"); print s[1], s[2]}')
[ -n "$BW" ] || fail "no printbox picture in the tool library"
X0=$(((640 - BW) / 2))
Y0=$(((480 - BH) / 2))
# A point inside each option's hit area, and a point of each yellow outline's outer column.
OPTION=("" "$((X0 + 100)) $((Y0 + 80))" "$((X0 + 100)) $((Y0 + 200))" "$((X0 + 280)) $((Y0 + 150))")
OUTLINE=("" "$((X0 + 28)) $((Y0 + 77))" "$((X0 + 28)) $((Y0 + 207))" "$((X0 + 218)) $((Y0 + 142))")
PRINT_BUTTON="200 385"
CANCEL_BUTTON="430 385"

# The scene selector shows the first scene: take it and put it on the drawing.
click 100 537
click 320 240
convert "$BUILD/res/sc1/S_clr.bmp" "$WORK/colour.ppm"
convert "$BUILD/res/sc1/S_bin.bmp" "$WORK/line.ppm"
# ref X Y: the colour of a point of the scene's colour picture.
ref() { convert "$WORK/colour.ppm" -crop "1x1+$1+$2" -depth 8 txt:- | tail -n1 | grep -o '#[0-9A-Fa-f]\{6\}'; }
# drawing_shown: the drawing, not the print box, where option 1's preview is.
drawing_shown() { shows ${OPTION[1]} "$(ref ${OPTION[1]})"; }
drawing_shown ||
  fail "the scene was not set: the composition screen must set it to test printing"

# open_print_screen: the print button clicked, and the screen shown once it has changed.
open_print_screen() {
  shot before-print
  click 700 230
  snap print-screen before-print
}

# printed NAME: waits until the queue is done, and keeps what it printed as NAME.pdf.
printed() {
  for _ in $(seq 300); do
    if [ -s "$OUT" ] && [ -z "$(lpstat -o 2>/dev/null)" ]; then
      mv "$OUT" "$WORK/$1.pdf"
      return 0
    fi
    sleep 0.1
  done
  fail "$1: nothing was printed ($(tail -n 5 "$CUPS/log/error_log" 2>/dev/null))"
}

# white IMAGE GEOMETRY: every pixel of the part is white.
white() { [ "$(convert "$1" -crop "$2" +repage -format '%[fx:minima]' info:)" = 1 ]; }
# same IMAGE GEOMETRY REFERENCE: the part, brought back to one pixel per drawing pixel by
# taking the middle of each block, is the reference picture.
same() {
  local diff
  diff=$(convert "$1" -crop "$2" +repage -sample 640x480\! "$WORK/part.ppm" &&
    compare -metric AE "$WORK/part.ppm" "$3" null: 2>&1 || true)
  [ "$diff" = 0 ] || { echo "  $2 differs from $(basename "$3") in $diff pixels" >&2; return 1; }
}
sheet_is_a4_portrait() {
  pdfinfo "$1" | grep -q "Page size: *595 x 842 pts" && pdfinfo "$1" | grep -q "Page rot: *0"
}

# ---- options 1 and 2: a landscape page ---------------------------------------------------
# A4 turned: 3208 printer dots across, so k = 3208 div 801 = 4; the printable area starts
# 150 dots (36 pt) from the left and 75 (18 pt) from the top. The spooler lays the landscape
# page on the upright sheet turned a quarter to the left; the test turns it back. At 300 dpi
# a printer dot is one pixel and a drawing pixel a 4x4 block.
for option in 1 2; do
  rm -f "$APP/WorkDir/temp.bmp"
  open_print_screen
  xdotool mousemove $((WX + ${OPTION[$option]% *})) $((WY + ${OPTION[$option]#* }))
  shows ${OUTLINE[$option]} "#FFFF00" || fail "option $option: no yellow outline under the pointer"
  click ${OPTION[$option]}
  click $PRINT_BUTTON
  printed "option$option"
  [ -s "$APP/WorkDir/temp.bmp" ] || fail "option $option: no scratch file in the work folder"
  pdfinfo "$WORK/option$option.pdf" | grep -q "Title: *Mazurelle v1.0" || fail "option $option: title"
  sheet_is_a4_portrait "$WORK/option$option.pdf" || fail "option $option: not on an A4 sheet"
  pdftoppm -r 300 -singlefile "$WORK/option$option.pdf" "$WORK/sheet"
  convert "$WORK/sheet.ppm" -rotate 90 "$WORK/page.ppm"
  [ "$option" = 1 ] && reference=$WORK/colour.ppm || reference=$WORK/line.ppm
  same "$WORK/page.ppm" 2560x1920+150+75 "$reference" || fail "option $option: the drawing printed is not the drawing"
  # The rest of the page bitmap and of the sheet stays white.
  white "$WORK/page.ppm" 790x2480+2718+0 || fail "option $option: not white right of the drawing"
  white "$WORK/page.ppm" 3508x475+0+2000 || fail "option $option: not white under the drawing"
  white "$WORK/page.ppm" 146x2480+0+0 || fail "option $option: not white left of the drawing"
  white "$WORK/page.ppm" 3508x71+0+0 || fail "option $option: not white above the drawing"
  # Back on the composition screen, the drawing where the box was.
  drawing_shown || fail "option $option: the box stayed on screen"
  pass
done
# The colouring page holds no colour at all: only black and white.
convert "$WORK/page.ppm" -crop 2560x1920+150+75 +repage -fuzz 1% -fill white -opaque black \
  -format '%[fx:minima]' info: | grep -qx 1 || fail "option 2: colour on the colouring page"
pass

# ---- option 3: colour above line art on an upright page ----------------------------------
# A4 upright: 3208 dots high, so k = 3208 div 960 = 3; the printable area starts 75 dots from
# the left and 150 from the top. At 400 dpi a drawing pixel is a 4x4 block again.
open_print_screen
click ${OPTION[3]}
click $PRINT_BUTTON
printed option3
sheet_is_a4_portrait "$WORK/option3.pdf" || fail "option 3: not on an upright A4 sheet"
pdftoppm -r 400 -singlefile "$WORK/option3.pdf" "$WORK/page"
same "$WORK/page.ppm" 2560x1920+100+200 "$WORK/colour.ppm" || fail "option 3: no colour drawing at the top"
same "$WORK/page.ppm" 2560x1920+100+2120 "$WORK/line.ppm" || fail "option 3: no line art under it"
white "$WORK/page.ppm" 640x4677+2664+0 || fail "option 3: not white right of the drawings"
white "$WORK/page.ppm" 2664x630+0+4044 || fail "option 3: not white under the drawings"
pass

# ---- faults: the error box comes, the print screen stays, the program goes on -------------

# No printer: the server answers but has no queue.
lpadmin -x mzpdf 2>/dev/null
open_print_screen
click ${OPTION[3]}
click $PRINT_BUTTON
error_box no-printer || fail "no printer: no error box, or it stayed"
kill -0 "$PROGRAM" 2>/dev/null || fail "no printer: the program ended"
# Still the print screen, with option 3 still chosen: the outline stays on it, the pointer over
# option 1 once the program has handled the move.
move ${OPTION[1]}
handled "no printer"
shows ${OUTLINE[3]} "#FFFF00" && [ "$(at ${OUTLINE[1]})" != "#FFFF00" ] ||
  fail "no printer: the print screen with its choice is gone"
[ -e "$OUT" ] && fail "no printer: something was printed"
# With a printer back, the same choice prints at once: colour above line art.
add_queue
click $PRINT_BUTTON
printed again
pdftoppm -r 400 -singlefile "$WORK/again.pdf" "$WORK/page"
same "$WORK/page.ppm" 2560x1920+100+2120 "$WORK/line.ppm" || fail "no printer: the choice was not kept"
drawing_shown || fail "no printer: the print screen stayed after printing"
pass

# No print server at all.
stop_cupsd
open_print_screen
click ${OPTION[1]}
click $PRINT_BUTTON
error_box no-server || fail "no server: no error box, or it stayed"
kill -0 "$PROGRAM" 2>/dev/null || fail "no server: the program ended"
click $CANCEL_BUTTON
drawing_shown || fail "no server: the print screen did not answer its cancel"
pass

ends_on_quit || fail "did not end cleanly on a quit request"
echo "print: $PASSED passed, 0 failed"
