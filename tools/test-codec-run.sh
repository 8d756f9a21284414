#!/bin/sh
# codec-run against zlib: a deflate tile it writes inflates with Python's
# zlib to the input; it decodes what zlib compressed; it decodes its own
# PackBits and TGA run-length data of any length; a bad name and a damaged stream fail with exit code 1.
set -e
tool="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
/usr/bin/python3 -c "import sys; sys.stdout.buffer.write(bytes((i * 7) % 251 for i in range(4096)))" > "$dir/in"
"$tool" IlvexZipCodec encode --type u8 --order le --count 4096 "$dir/in" "$dir/z"
/usr/bin/python3 -c "import sys, zlib; d = zlib.decompress(open(sys.argv[1], 'rb').read()); sys.exit(d != open(sys.argv[2], 'rb').read())" "$dir/z" "$dir/in"
/usr/bin/python3 -c "import sys, zlib; open(sys.argv[2], 'wb').write(zlib.compress(open(sys.argv[1], 'rb').read()))" "$dir/in" "$dir/py"
"$tool" ZipCodec decode --type u16 --order be --count 100 "$dir/py" "$dir/back"
/usr/bin/python3 -c "
import sys, struct
a = open(sys.argv[1], 'rb').read(); b = open(sys.argv[2], 'rb').read()
words = [struct.unpack('>H', a[i:i + 2])[0] for i in range(0, len(a), 2)]
sys.exit(struct.pack('<%dH' % len(words), *words) != b)" "$dir/in" "$dir/back"
"$tool" PackBitsCodec encode --type u8 --order le --count 64 "$dir/in" "$dir/pb"
"$tool" PackBitsCodec decode --type u8 --order le --count 64 "$dir/pb" "$dir/pbback"
cmp "$dir/in" "$dir/pbback"
# A length that is no multiple of the count: the last, partial call of the
# decode is kept, in each run-length codec (the README's example form).
/usr/bin/python3 -c "import sys; sys.stdout.buffer.write(bytes(((i // 5) * 13) % 256 for i in range(10007)))" > "$dir/odd"
for codec in PackBitsCodec TgaRleCodec; do
    "$tool" $codec encode --type u8 --order le --count 4096 "$dir/odd" "$dir/odd.rle"
    "$tool" $codec decode --type u8 --order le --count 4096 "$dir/odd.rle" "$dir/odd.back"
    cmp "$dir/odd" "$dir/odd.back" || { echo "$codec: the last partial call was lost"; exit 1; }
done
if "$tool" NoSuchCodec decode --type u8 --order le --count 4 "$dir/in" "$dir/x" 2>/dev/null; then exit 1; fi
printf 'xx' > "$dir/bad"
head -c 3 "$dir/z" >> "$dir/bad"
if "$tool" ZipCodec decode --type u8 --order le --count 4 "$dir/bad" "$dir/x" 2>/dev/null; then exit 1; fi
echo ok
