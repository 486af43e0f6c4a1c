#!/usr/bin/env bash
# Draws the program's icon with ImageMagick: a sheet of paper holding the number table's
# first rows (1 1 1 / 2 4 8 / 3 9 27) in a 3x5 pixel font, 32x32, and a simpler 16x16.
# Usage: src/res/make-icon.sh   (writes MAINICON.png and MAINICON-16.png beside itself)
set -euo pipefail
cd "$(dirname "$0")"

ink='#1f3550'
edge='#4a5866'
fold='#c9d3de'
rule='#9fc0e6'

# The digits as five rows of three pixels.
declare -A glyph=(
    [1]="010 110 010 010 111" [2]="110 001 010 100 111" [3]="110 001 010 001 110"
    [4]="101 101 111 001 001" [7]="111 001 010 010 010" [8]="111 101 111 101 111"
    [9]="111 101 111 001 110"
)

# -draw arguments that write TEXT with its top left corner at X,Y.
digits() {
    local text=$1 x=$2 y=$3 out="" i row col bits
    for ((i = 0; i < ${#text}; i++)); do
        read -ra rows <<<"${glyph[${text:i:1}]}"
        for row in 0 1 2 3 4; do
            bits=${rows[row]}
            for col in 0 1 2; do
                [ "${bits:col:1}" = 1 ] && out+="point $((x + 4 * i + col)),$((y + row)) "
            done
        done
    done
    printf '%s' "$out"
}

# 32x32: the page, its folded corner, faint rules between the rows, and the numbers.
table=""
for entry in "1 7 9" "1 13 9" "1 23 9" "2 7 16" "4 13 16" "8 23 16" "3 7 23" "9 13 23" "27 19 23"; do
    read -r text x y <<<"$entry"
    table+=$(digits "$text" "$x" "$y")
done
convert -size 32x32 xc:none +antialias \
    -fill white -stroke "$edge" -draw "polygon 5,1 21,1 27,7 27,30 5,30" \
    -fill "$fold" -draw "polygon 21,1 21,7 27,7" \
    -stroke none -fill "$rule" -draw "rectangle 6,14 26,14" -draw "rectangle 6,21 26,21" \
    -draw "rectangle 11,8 11,28" -draw "rectangle 17,8 17,28" \
    -fill "$ink" -draw "$table" \
    -define png:color-type=6 -define png:exclude-chunks=date,time MAINICON.png

# 16x16: too small for digits; three rows of figures drawn as short bars.
convert -size 16x16 xc:none +antialias \
    -fill white -stroke "$edge" -draw "polygon 2,0 10,0 13,3 13,15 2,15" \
    -fill "$fold" -draw "polygon 10,0 10,3 13,3" \
    -stroke none -fill "$ink" \
    -draw "rectangle 4,5 4,6" -draw "rectangle 7,5 7,6" -draw "rectangle 10,5 10,6" \
    -draw "rectangle 4,8 4,9" -draw "rectangle 7,8 7,9" -draw "rectangle 10,8 10,9" \
    -draw "rectangle 4,11 4,12" -draw "rectangle 7,11 7,12" -draw "rectangle 9,11 11,12" \
    -define png:color-type=6 -define png:exclude-chunks=date,time MAINICON-16.png
