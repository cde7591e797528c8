# Shared by the scripts: the Debian packages the project needs, installed when missing.

KESTREL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export KESTREL_ROOT

KESTREL_PACKAGES=(
    cmake ninja-build g++ pkg-config clang-format
    qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev libgl-dev
    libsqlite3-dev libxlsxwriter-dev zlib1g-dev libgumbo-dev
    libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
    qt6-translations-l10n fonts-noto-cjk xvfb xauth
)

# scripts/fuzz also needs clang and its runtime libraries (libFuzzer and the sanitizers), which
# Debian only recommends with clang.
KESTREL_FUZZ_PACKAGES=(clang libclang-rt-dev)

# ensure_packages [extra packages...]: apt-get installs whatever is missing (as root), and does
# nothing when everything is present.
ensure_packages() {
    local missing=()
    local p
    for p in "${KESTREL_PACKAGES[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

# build_preset NAME [targets...]: configure (once) and build one CMake preset.
build_preset() {
    local preset="$1"
    shift
    (cd "$KESTREL_ROOT" && cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" "$@")
}

# True when a window can be shown on the current display.
have_display() {
    [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]
}
