#!/usr/bin/env bash
# Installs every Debian package Glimra needs to build, run and test.
# Idempotent; silent when everything is already present.
set -euo pipefail

PACKAGES=(
    # toolchain
    build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format ccache mold
    # Qt 6
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-svg-dev qt6-image-formats-plugins
    # libraries
    nlohmann-json3-dev libicu-dev libexpat1-dev libssl-dev libcurl4-openssl-dev libcpp-httplib-dev
    libsecret-1-dev qcoro-qt6-dev libglib2.0-dev
    # images and vision
    libspng-dev libjpeg-dev libtiff-dev libheif-dev libraw-dev libexif-dev libgif-dev libimagequant-dev
    libopencv-dev libzxing-dev libtesseract-dev libleptonica-dev
    tesseract-ocr-eng tesseract-ocr-tur tesseract-ocr-deu tesseract-ocr-spa
    # media
    libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
    libavfilter-dev libv4l-dev libpulse-dev ffmpeg
    # the capture sound (the sound theme's "screen-capture" event)
    libcanberra-dev libcanberra-pulse sound-theme-freedesktop
    # window system
    libx11-dev libsm-dev libice-dev libxcb1-dev libxcb-shm0-dev libxcb-randr0-dev libxcb-xfixes0-dev libxcb-damage0-dev
    libxcb-xinput-dev libxcb-keysyms1-dev libxcb-ewmh-dev libxcb-icccm4-dev libxcb-xtest0-dev libxcb-composite0-dev
    # tests and benchmarks
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    # the test desktop
    xvfb openbox xdotool xcompmgr xclip x11-xserver-utils x11-utils dbus dbus-x11 xdg-utils
    pulseaudio pulseaudio-utils gnome-keyring poppler-utils python3-onnx python3-numpy
    scrot maim zbar-tools tesseract-ocr time locales
    # real terminals for bench/redact-terminal-pages.py (qterminal: QTermWidget, drawn through Qt)
    xterm rxvt-unicode xfce4-terminal stterm mlterm qterminal
    # a terminal drawing its cells itself through pango and cairo (the page bench's -pterm styles)
    pterm
    # a GUI text editor showing the pages as files, and a terminal one (its syntax colours) in the terminals
    mousepad vim
    # terminals drawing through OpenGL (Mesa's software renderer under Xvfb)
    kitty alacritty libgl1-mesa-dri
    # a multiplexer splitting an xterm in panes (TerminalPanesX11Test, the page bench's -mux styles)
    tmux
    # the web page agent's programs run in it
    chromium
    # fonts (noto-core and wqy-microhei draw the language names: Hindi, Thai, Chinese, Japanese, Korean)
    fonts-inter fonts-dejavu-core fonts-noto-color-emoji fonts-noto-core fonts-wqy-microhei
    # the other monospace fonts of bench/redact-terminal-pages.py
    fonts-liberation fonts-hack fonts-noto-mono fonts-inconsolata fonts-jetbrains-mono fonts-firacode
    fonts-go fonts-anonymous-pro fonts-hermit fonts-mononoki fonts-terminus-otb fonts-urw-base35
    fonts-croscore fonts-freefont-ttf fonts-3270 fonts-agave fonts-fantasque-sans fonts-league-mono fonts-monoid
    fonts-courier-prime fonts-monofur fonts-oxygen fonts-mplus fonts-tlwg-mono fonts-ocr-a fonts-lmodern
    fonts-ricty-diminished fonts-naver-d2coding fonts-tlwg-typewriter fonts-cmu fonts-b612 fonts-monoid-tight
    fonts-monoid-halfloose
    # the X core bitmap fonts (misc-fixed) xterm draws with -fn
    xfonts-base
)

# One query for every package: dpkg-query prints a line for each package it
# knows and complains about the rest, which count as missing.
declare -A present=()
while read -r status pkg; do
    [ "$status" = "ii" ] && present["$pkg"]=1
done < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for pkg in "${PACKAGES[@]}"; do
    [ -n "${present[$pkg]:-}" ] || missing+=("$pkg")
done

# The tests run under en_US.UTF-8, and the number tests once more under
# Turkish and German (decimal comma).
TEST_LOCALES=(en_US tr_TR de_DE)
ensure_locales() {
    local wanted=() name
    for name in "${TEST_LOCALES[@]}"; do
        locale -a 2>/dev/null | grep -qix "${name}.utf8" || wanted+=("$name")
    done
    [ ${#wanted[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    for name in "${wanted[@]}"; do
        "${sudo[@]}" sed -i "s/^# *\(${name}.UTF-8 UTF-8\)/\1/" /etc/locale.gen
        grep -qx "${name}.UTF-8 UTF-8" /etc/locale.gen ||
            echo "${name}.UTF-8 UTF-8" | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
    done
    "${sudo[@]}" locale-gen >/dev/null
}

if [ ${#missing[@]} -eq 0 ]; then
    ensure_locales
    exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "error: installing packages needs root; run this as root or install sudo" >&2
        exit 1
    fi
    SUDO=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
ensure_locales
