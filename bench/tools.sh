# Sourced by the bench scripts: the Python that sees Debian's OpenCV (in $py),
# djpeg and OpenCV installed when missing, and a scratch folder in $work
# (WORK, or a temporary one removed at the end).

# Debian's OpenCV belongs to Debian's Python, whatever else is first on PATH.
py=/usr/bin/python3
[ -x "$py" ] || py=python3

need=()
command -v djpeg >/dev/null || need+=(libjpeg-turbo-progs)
"$py" -c 'import cv2' 2>/dev/null || need+=(python3-opencv)
if [ ${#need[@]} -gt 0 ]; then
    echo "installing ${need[*]}" >&2
    apt-get install -y "${need[@]}" >/dev/null 2>&1 || { apt-get update >/dev/null && apt-get install -y "${need[@]}" >/dev/null; }
fi

work=${WORK:-$(mktemp -d)}
mkdir -p "$work"
[ -n "${WORK:-}" ] || trap 'rm -rf "$work"' EXIT
