"""The service's files are in code page 437; the JSON, HTML and CSV forms
give each byte as the character a DOS screen showed for it."""

# The control bytes' pictures, 00h (an empty cell) to 1Fh, the tab kept.
PICTURES = " \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\t\u25d9\u2642\u2640\u266a\u266b\u263c" \
           "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc"


def decode(data):
    """The characters of bytes of the service's files."""
    return "".join(PICTURES[byte] if byte < 0x20 else "\u2302" if byte == 0x7F else bytes([byte]).decode("cp437")
                   for byte in data)


# 00h and 20h both show as a blank; the blank goes back to 20h.
BYTES = {decode(bytes([byte])): byte for byte in range(256)}


def encode(text):
    """The bytes of the service's files for characters decode gave."""
    return bytes(BYTES[character] for character in text)
