#!/bin/sh
# Draws Zorvane's button icons and application icon with ImageMagick and writes
# <name>.png next to this script, and for each button icon also <name>@2x.png at twice the
# size, which screens scaled beyond 100 % draw from; the application icon also as
# zorvane-<size>.png in the desktop's smaller sizes. The build does not run it: the PNGs are
# committed.
#
#   make-icons.sh                 redraw every icon
#   make-icons.sh --sheet FILE    also write a contact sheet of the button icons at the
#                                 sizes the window shows them (33, 41, 50 px) on its
#                                 background colour
#
# Shapes are written in a 96 x 96 grid and drawn four times larger, then reduced, which
# gives clean antialiased edges. Outlines are 6 units wide so that they stay about 2 px
# at the smallest size.
set -eu

sheet=
if [ "${1:-}" = "--sheet" ]; then
    sheet=${2:?--sheet needs a file name}
    case $sheet in /*) ;; *) sheet=$PWD/$sheet ;; esac
fi

cd "$(dirname "$0")"

# One flat palette that stands out on the window's light blue (#CFE6F6).
INK='#17324F'   # outlines
BLUE='#2F7BC0'  # moving and reading
GREEN='#2E9A57' # adding and writing
RED='#D4403A'   # removing
AMBER='#F4B23E' # folder, pencil
AMBERD='#D98B22'
PAPER='#FFFFFF'
METAL='#DCE5EE'
SCREEN='#1F6F8B'

# Settings every drawing starts from.
BASE="stroke-linejoin round stroke-linecap round stroke '$INK' stroke-width 6"

# draw NAME SIZE MVG: renders MVG (in 96-unit coordinates) to NAME.png at SIZE x SIZE.
draw() {
    name=$1 size=$2 mvg=$3
    big=$((size * 4))
    # The scale factor maps 96 units onto the supersampled canvas.
    factor=$(awk "BEGIN { printf \"%.6f\", $big / 96 }")
    convert -size "${big}x${big}" xc:none \
        -draw "scale $factor,$factor $BASE $mvg" \
        -filter Lanczos -resize "${size}x${size}" \
        -strip -define png:exclude-chunks=date,time \
        "PNG32:$name.png"
}

# button NAME MVG: a button icon, 96 px and 192 px (NAME@2x.png).
button() {
    draw "$1" 96 "$2"
    draw "$1@2x" 192 "$2"
}

# A bold arrow with a 28-unit shaft; the points are given pointing up and turned by
# rotate (degrees, clockwise) around the centre.
arrow() {
    fill=$1 angle=$2
    echo "push graphic-context translate 48,48 rotate $angle translate -48,-48
          fill '$fill' polygon 48,8 86,46 62,46 62,88 34,88 34,46 10,46
          pop graphic-context"
}

# A thick stroke with an outline: the ink line drawn wide, the colour line inside it.
outlined_lines() {
    colour=$1
    shift
    echo "push graphic-context fill none stroke '$INK' stroke-width 30"
    for l in "$@"; do echo "line $l"; done
    echo "stroke '$colour' stroke-width 18"
    for l in "$@"; do echo "line $l"; done
    echo "pop graphic-context"
}

# A hand-held device with a display and two keys; TOP is its upper edge.
device() {
    top=$1
    echo "fill '$METAL' roundrectangle 10,$top 86,$((top + 46)) 9,9
          fill '$SCREEN' rectangle 22,$((top + 10)) 74,$((top + 26))
          fill '$INK' stroke none circle 29,$((top + 36)) 33,$((top + 36))
          circle 67,$((top + 36)) 71,$((top + 36)) stroke '$INK'"
}

button up "$(arrow "$BLUE" 0)"
button down "$(arrow "$BLUE" 180)"
button arrowRight "$(arrow "$GREEN" 90)"

button delete "$(outlined_lines "$RED" 24,24,72,72 72,24,24,72)"
button add "$(outlined_lines "$GREEN" 48,16,48,80 16,48,80,48)"

# Open folder: the back with its tab, then the front flap tilted forward.
button new1 "
    fill '$AMBERD' polygon 8,18 36,18 43,27 80,27 80,80 8,80
    fill '$AMBER'  polygon 8,80 21,42 91,42 80,80"

# Page with a folded corner and three list lines.
button new2 "
    fill '$PAPER' polygon 18,6 62,6 80,24 80,90 18,90
    fill '$METAL' polygon 62,6 62,24 80,24
    push graphic-context stroke '$BLUE' stroke-width 8
      line 31,42 67,42
      line 31,58 67,58
      line 31,74 55,74
    pop graphic-context"

# Pencil lying from bottom left (tip) to top right (eraser).
button edit "
    push graphic-context translate 48,48 rotate -45
      fill '#F7D9A8' polygon -18,-13 -18,13 -44,0
      fill '$INK' polygon -33,-5 -33,5 -44,0
      fill '$AMBER' rectangle -18,-13 26,13
      fill '#F19A9A' rectangle 26,-13 42,13
    pop graphic-context"

# Floppy disk: body with a cut corner, metal shutter, white label.
button save "
    fill '$BLUE' polygon 10,10 70,10 86,26 86,86 10,86
    fill '$METAL' rectangle 28,10 66,36
    fill '$INK' rectangle 52,17 58,29
    fill '$PAPER' rectangle 22,52 74,86"

# Upload: an arrow rising out of a tray.
button arrowTop "
    fill '$BLUE' polygon 8,58 24,58 24,74 72,74 72,58 88,58 88,90 8,90
    fill '$GREEN' polygon 48,4 76,32 59,32 59,66 37,66 37,32 20,32"

# Write into the device: an arrow coming down into it.
button run "
    $(device 46)
    fill '$GREEN' polygon 48,56 72,32 59,32 59,4 37,4 37,32 24,32"

# Read from the device: an arrow leaving it downwards.
button download "
    $(device 4)
    fill '$BLUE' polygon 48,92 72,68 59,68 59,40 37,40 37,68 24,68"

# Session: a sheet with program bands and the frequency steps drawn over them.
button session "
    fill '$PAPER' roundrectangle 6,6 90,90 10,10
    push graphic-context stroke none
      fill '#BFDDF3' rectangle 14,16 46,80
      fill '#C4E8CE' rectangle 52,16 82,80
    pop graphic-context
    push graphic-context fill none stroke '$INK' stroke-width 16 stroke-linecap round
      path 'M 20,62 L 33,62 L 33,32 L 42,32'
      path 'M 57,68 L 68,68 L 68,28 L 77,28'
    pop graphic-context
    push graphic-context fill none stroke '$BLUE' stroke-width 8 stroke-linecap round
      path 'M 20,62 L 33,62 L 33,32 L 42,32'
      path 'M 57,68 L 68,68 L 68,28 L 77,28'
    pop graphic-context"

# Application icon: a tile with a wave, for the window and the desktop entry. Each size of the
# desktop's icon theme is drawn from the shapes rather than scaled down from 256 px, so that
# the outlines stay sharp; zorvane.svg is the same drawing for sizes in between.
APP_ICON="
    fill '$BLUE' roundrectangle 6,6 90,90 18,18
    push graphic-context fill none stroke '$INK' stroke-width 16
      path 'M 18,48 C 26,14 40,14 48,48 C 56,82 70,82 78,48'
    pop graphic-context
    push graphic-context fill none stroke '$PAPER' stroke-width 9
      path 'M 18,48 C 26,14 40,14 48,48 C 56,82 70,82 78,48'
    pop graphic-context"
draw zorvane 256 "$APP_ICON"
for size in 48 64 128; do
    draw "zorvane-$size" "$size" "$APP_ICON"
done

if [ -n "$sheet" ]; then
    names="up down new1 new2 delete edit arrowRight arrowTop add save run download session"
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    set --
    for n in $names; do
        for s in 33 41 50; do
            convert "$n.png" -resize "${s}x${s}" -bordercolor '#CFE6F6' -border 5 "$tmp/$n-$s.png"
        done
        # One cell per icon: its three sizes side by side, bottom aligned, named below.
        convert -background '#CFE6F6' -gravity south \
            "$tmp/$n-33.png" "$tmp/$n-41.png" "$tmp/$n-50.png" +append "$tmp/$n.png"
        set -- "$@" -label "$n" "$tmp/$n.png"
    done
    montage -background '#CFE6F6' -font DejaVu-Sans -pointsize 14 \
        -tile 4x -geometry +12+8 "$@" "$sheet"
fi
