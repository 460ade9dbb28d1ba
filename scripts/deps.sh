# Installs the Debian packages the build, the tests and the program need, when any is missing.
# Sourced by run.sh and test.sh.
TARVELLE_PACKAGES=(
    cmake ninja-build g++ lld pkg-config
    qt6-base-dev libsqlite3-dev sqlite3
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-liberation2 fonts-noto-mono locales
    python3 python3-biopython emboss poppler-utils mafft
    libreoffice-writer-nogui emf2svg ccache
    clang libclang-rt-14-dev libfuzzer-14-dev libomp-14-dev
    libreoffice-writer-nogui
    emf2svg
)

tarvelle_install_deps() {
    local missing=()
    local p
    for p in "${TARVELLE_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    if [ ${#missing[@]} -ne 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        $sudo apt-get update -q
        $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
    fi
    # The comma-decimal tests need a locale that writes a decimal comma.
    if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
        echo "Generating the de_DE.UTF-8 locale"
        $sudo sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
        grep -qx 'de_DE\.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
        $sudo locale-gen
    fi
}
