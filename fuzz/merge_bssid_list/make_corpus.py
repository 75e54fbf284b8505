#!/usr/bin/env python3
"""Writes the seed corpora of both BSSID-list merge fuzz targets.

Each seed is a u32 record count followed by NDIS_WLAN_BSSID (plain) or
NDIS_WLAN_BSSID_EX (extended) records, as the card answers the list query.
"""
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent


def element(eid, body):
    return bytes([eid, len(body)]) + bytes(body)


def wpa(group, pairwise, akm):
    body = bytes([0x00, 0x50, 0xF2, 0x01, 0x01, 0x00, 0x00, 0x50, 0xF2, group])
    body += struct.pack("<H", len(pairwise)) + b"".join(bytes([0x00, 0x50, 0xF2, t]) for t in pairwise)
    body += struct.pack("<H", len(akm)) + b"".join(bytes([0x00, 0x50, 0xF2, t]) for t in akm)
    return element(221, body)


def rsn(group, pairwise, akm):
    body = bytes([0x01, 0x00, 0x00, 0x0F, 0xAC, group])
    body += struct.pack("<H", len(pairwise)) + b"".join(bytes([0x00, 0x0F, 0xAC, t]) for t in pairwise)
    body += struct.pack("<H", len(akm)) + b"".join(bytes([0x00, 0x0F, 0xAC, t]) for t in akm)
    return element(48, body + b"\x00\x00")


def record(extended, mac, ssid, kind=1, khz=2437000, mode=1, rates=b"\x82\x84\x8b\x96",
           ies=b"", length=None, ie_length=None):
    fixed = struct.pack("<I", 0) + bytes(mac) + b"\x00\x00"
    fixed += struct.pack("<I", len(ssid)) + ssid.ljust(32, b"\x00")
    fixed += struct.pack("<IiI", 0, -55, kind)
    fixed += struct.pack("<IIII", 32, 100, 0, khz) + bytes(16)
    fixed += struct.pack("<I", mode)
    if not extended:
        out = fixed + rates[:8].ljust(8, b"\x00")
    else:
        fixed_ies = bytes(8) + struct.pack("<HH", 100, 0x0411)
        body = fixed_ies + ies
        out = fixed + rates[:16].ljust(16, b"\x00")
        out += struct.pack("<I", len(body) if ie_length is None else ie_length) + body
    return struct.pack("<I", len(out) if length is None else length) + out[4:]


def answer(records, count=None):
    return struct.pack("<I", len(records) if count is None else count) + b"".join(records)


def seeds(extended):
    r = lambda *a, **k: record(extended, *a, **k)
    ap = [0x00, 0x11, 0x22, 0x33, 0x44, 0x55]
    ies = element(0, b"home") + element(1, [0x82, 0x84, 0x8B, 0x96, 0x0C, 0x12, 0x18, 0x24]) + element(3, [6])
    return {
        "one_network": answer([r(ap, b"home", ies=ies + rsn(4, [4], [2]))]),
        "wpa_and_rsn": answer([
            r(ap, b"office", kind=3, rates=b"\x82\x84\x8b\x96\x8c\x12\x98\x24",
              ies=ies + wpa(2, [2, 4], [1, 2]) + rsn(4, [4, 2], [1])),
            r([0x00, 0x0A, 0, 0, 0, 1], b"lab", kind=2, khz=5180000, ies=rsn(4, [4], [2])),
        ]),
        "ad_hoc_pair": answer([
            r([0x02, 1, 1, 1, 1, 1], b"party", mode=0, ies=wpa(4, [4], [2])),
            r([0x02, 1, 1, 1, 1, 2], b"party", mode=0),
        ]),
        "filtered": answer([
            r([0xFF] * 6, b"bcast"), r(ap, b"ab\x00c"), r(ap, b""), r(ap, b"fh", kind=0),
        ]),
        "length_zero": answer([r(ap, b"a"), r(ap, b"b", length=0)], count=5),
        "length_past_end": answer([r(ap, b"a", length=4000)]),
        "ie_length_lies": answer([r(ap, b"a", ies=element(0, b"a"), ie_length=0xFFFF), r(ap, b"b", ies=rsn(4, [4], [2]))]),
        "long_record": answer([r(ap, b"long", ies=element(7, bytes(250)) + rsn(4, [4], [2]) + wpa(2, [2], [2]))]),
        "empty": answer([], count=3),
        # Plain records, and extended ones cut short, under the extended flag.
        "plain_and_short": answer([
            record(False, ap, b"plain"), r(ap, b"full", ies=rsn(4, [4], [2])),
            r(ap, b"cut", ies=ies)[:110].replace(struct.pack("<I", 116 + 12 + len(ies)), struct.pack("<I", 110), 1),
            r(ap, b"next"),
        ]),
        # A full 64 KiB answer of one-network records.
        "full_answer": answer([r(ap, b"n%03d" % i, ies=ies)
                               for i in range((64 * 1024 - 4) // len(r(ap, b"n000", ies=ies)))]),
    }


for folder, extended in (("merge_bssid_list", False), ("merge_bssid_list_ex", True)):
    corpus = HERE.parent / folder / "corpus"
    corpus.mkdir(parents=True, exist_ok=True)
    for name, data in seeds(extended).items():
        (corpus / name).write_bytes(data)
