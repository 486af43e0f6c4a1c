#!/usr/bin/env bash
# Draws the program's icon, a sheet of paper holding the number table's first rows (1 1 1 /
# 2 4 8 / 3 9 27), at one size into a PNG with an alpha channel, the same bytes every time.
# Each size below 40 is a drawing of its own, pixel by pixel (ImageMagick): 16, and 20 and 24
# for the same place at 125 and 150 %, are too small for digits and show the rows as bars; 32
# has the numbers in a 3x5 pixel font. From 40 up it is the vector drawing MAINICON.svg beside
# this script (rsvg-convert), whose lines fall on whole pixels at 48.
# Usage: src/res/make-icon.sh SIZE OUTPUT.png   (SIZE: 16, 20, 24, 32, or 40 and more)
set -euo pipefail
size=$1
output=$2
here=$(cd "$(dirname "$0")" && pwd)

ink='#1f3550'
edge='#4a5866'
fold='#c9d3de'
rule='#9fc0e6'
png=(-define png:color-type=6 -define png:exclude-chunks=date,time)

# -draw arguments for a page of width W and height H at X,Y, with its corner folded by F.
page() {
    local x=$1 y=$2 w=$3 h=$4 f=$5
    local r=$((x + w - 1)) b=$((y + h - 1))
    printf '%s\n' -fill white -stroke "$edge" \
        -draw "polygon $x,$y $((r - f)),$y $r,$((y + f)) $r,$b $x,$b" \
        -fill "$fold" -draw "polygon $((r - f)),$y $((r - f)),$((y + f)) $r,$((y + f))" \
        -stroke none
}

# -draw arguments for the rows as bars: three rows of three figures, the last one wider (27).
# Bars W x H at the columns' and rows' starts; the last row's third figure from X27 to X27E.
bars() {
    local w=$1 h=$2 x27=$3 x27e=$4 columns=($5 $6 $7) rows=($8 $9 ${10}) out=() row column
    out+=(-fill "$ink")
    for row in 0 1 2; do
        for column in 0 1 2; do
            local x=${columns[column]} y=${rows[row]}
            if [ $row -eq 2 ] && [ $column -eq 2 ]; then
                out+=(-draw "rectangle $x27,$y $x27e,$((y + h - 1))")
            else
                out+=(-draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))")
            fi
        done
    done
    printf '%s\n' "${out[@]}"
}

# The digits as five rows of three pixels.
declare -A glyph=(
    [1]="010 110 010 010 111" [2]="110 001 010 100 111" [3]="110 001 010 001 110"
    [4]="101 101 111 001 001" [7]="111 001 010 010 010" [8]="111 101 111 101 111"
    [9]="111 101 111 001 110"
)

# -draw arguments that write TEXT in the pixel font with its top left corner at X,Y.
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

draw() { # the size, then -draw arguments, one a line
    local arguments
    mapfile -t arguments
    convert -size "$1x$1" xc:none +antialias "${arguments[@]}" "${png[@]}" "$output"
}

case $size in
16) { page 2 0 12 16 3; bars 1 2 9 11 4 7 10 5 8 11; } | draw 16 ;;
20) { page 2 0 16 20 4; bars 2 3 12 15 5 9 13 5 9 13; } | draw 20 ;;
24) { page 3 0 19 24 5; bars 2 3 14 18 6 11 16 7 12 17; } | draw 24 ;;
32)
    table=""
    for entry in "1 7 9" "1 13 9" "1 23 9" "2 7 16" "4 13 16" "8 23 16" "3 7 23" "9 13 23" \
        "27 19 23"; do
        read -r text x y <<<"$entry"
        table+=$(digits "$text" "$x" "$y")
    done
    {
        page 5 1 23 30 6
        printf '%s\n' -fill "$rule" -draw "rectangle 6,14 26,14" -draw "rectangle 6,21 26,21" \
            -draw "rectangle 11,8 11,28" -draw "rectangle 17,8 17,28" -fill "$ink" -draw "$table"
    } | draw 32
    ;;
*)
    if ! [[ $size =~ ^[0-9]+$ ]] || [ "$size" -lt 40 ]; then
        echo "usage: $0 SIZE OUTPUT.png   (SIZE: 16, 20, 24, 32, or 40 and more)" >&2
        exit 2
    fi
    rsvg-convert --width "$size" --height "$size" --format png "$here/MAINICON.svg" |
        convert png:- "${png[@]}" "$output"
    ;;
esac
