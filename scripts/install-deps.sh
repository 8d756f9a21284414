#!/bin/sh
# Installs the Debian 12 packages needed to build and test the project.
# Does nothing when every package is already present.
set -e

PACKAGES="
g++
cmake
ninja-build
ccache
make
pkg-config
qtbase5-dev
qtbase5-private-dev
libqt5svg5-dev
libx11-dev
libxcb1-dev
libgl1-mesa-dev
libgl1-mesa-dri
xauth
x11-utils
xvfb
fonts-dejavu-core
fonts-roboto-unhinted
fonts-noto-cjk
libxml2-utils
librsvg2-bin
qttools5-dev
qttools5-dev-tools
qttranslations5-l10n
libboost-dev
liblcms2-dev
icc-profiles-free
libpixman-1-dev
libcairo2-dev
libopencv-imgproc-dev
libopencv-contrib-dev
python3-numpy
python3-sklearn
python3-scipy
python3-opencv
zlib1g-dev
libpng-dev
libstb-dev
imagemagick
netpbm
libgtest-dev
libgmock-dev
libbenchmark-dev
libmypaint-dev
libomp-14-dev
clang-14
libclang-rt-14-dev
llvm-14
libjpeg62-turbo-dev
libtiff-tools
libimage-exiftool-perl
exiv2
python3-piexif
imagemagick
xdotool
xdg-utils
python3-pil
libwebp-dev
libjpeg-turbo-progs
webp
pngcheck
libgif-dev
liblcms2-utils
libopencolorio-dev
opencolorio-tools
libxml2-dev
libxml2-utils
python3-lxml
python3-svgelements
python3-svg.path
python3-webcolors
python3-tinycss2
python3-cssselect2
libraw-dev
libraw-bin
dcraw
libtiff-dev
libharfbuzz-bin
libminizip-dev
qpdf
poppler-utils
python3-pikepdf
unzip
python3-psd-tools
libmagick++-6.q16-dev
libfontconfig-dev
fonts-liberation2
fonts-croscore
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

echo "Installing:$missing"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q $missing
