#!/usr/bin/env python3
"""Writes a home folder in the cache-file layout, encoded here independently of the program,
and the exact text that `quillon-cli table NAME [--format csv]` must print for it.

usage: independent_encoder.py HOME
writes HOME/config.ini, HOME/data/*.dat and HOME/expected/<name>.<tsv|csv>
"""
import os
import struct
import sys


def archived_string(text):
    data = text.encode("gbk")
    n = len(data)
    if n < 255:
        prefix = struct.pack("<B", n)
    elif n < 0xFFFE:
        prefix = struct.pack("<BH", 0xFF, n)
    else:
        prefix = struct.pack("<BHI", 0xFF, 0xFFFF, n)
    return prefix + data


def archived_array(row):
    n = len(row)
    prefix = struct.pack("<H", n) if n < 0xFFFF else struct.pack("<HI", 0xFFFF, n)
    return prefix + b"".join(archived_string(cell) for cell in row)


def tsv(rows):
    def cell(text):
        return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")
    return "".join("\t".join(cell(c) for c in row) + "\n" for row in rows)


def csv(rows):
    def cell(text):
        if any(ch in text for ch in ',"\r\n'):
            return '"' + text.replace('"', '""') + '"'
        return text
    return "".join(",".join(cell(c) for c in row) + "\r\n" for row in rows)


def stock_row(i):
    row = ["%06d" % (600000 + i), "招商银行" if i % 2 else "平安银行", "傅育宁", "银行",
           "2158570", "", "%0.2f" % (1000.5 + i), "http://www.cmbchina.com", "2002-04-09",
           "12.51", "8.5", "20.1", "1.32", "2.1", "93.5", "", "21.7", "18.2", "25.5", "15.0", "*"]
    row += ["%0.4f" % (f * 10 + y + i / 7.0) for f in range(24) for y in range(10)]
    return row


def main():
    home = sys.argv[1]
    os.makedirs(os.path.join(home, "data"), exist_ok=True)
    os.makedirs(os.path.join(home, "expected"), exist_ok=True)

    stocks = [stock_row(i) for i in range(3)]
    stocks[1][2] = "名字里有\t制表符和\\反斜杠"
    stocks[2][7] = "多行\n说明, 带 \"引号\""
    stocks[2][13] = "长" * 150            # 300 bytes: the 16-bit length form
    stocks[2][14] = "x" * 70000           # the 32-bit length form
    industries = [["银行"] + ["%0.2f" % (k / 3.0) for k in range(35)],
                  ["房地产"] + [""] * 35]
    labels = ["沪深300      pe", "上证Ａ股     pe", "深证成指     pe",
              "沪深300      pb", "上证Ａ股     pb", "深证成指     pb",
              "沪深300      roe", "上证Ａ股     roe", "深证成指     roe"]
    market = [[label] + ["%0.2f" % (r * 13 + c) for c in range(12)] for r, label in enumerate(labels)]
    own = [["600036", "招商银行", "12.51", "8.5", "2012-03-01 10:00:00"],
           ["000001", "平安银行", "", "", "2012-03-02 14:30:59"]]

    tables = {"stock": (stocks, "stock.dat"), "industry": (industries, "trade.dat"),
              "market": (market, "market.dat"), "own": (own, "ownstock.dat")}
    for name, (rows, file) in tables.items():
        with open(os.path.join(home, "data", file), "wb") as out:
            out.write(b"".join(archived_array(row) for row in rows))
        for fmt, render in (("tsv", tsv), ("csv", csv)):
            with open(os.path.join(home, "expected", name + "." + fmt), "wb") as out:
                out.write(render(rows).encode("utf-8"))

    with open(os.path.join(home, "data", "ownstockcount.dat"), "wb") as out:
        out.write(struct.pack("<i", len(own)))
    config = bytearray(76)
    struct.pack_into("<iii", config, 0, len(stocks), len(industries), 0)
    struct.pack_into("<ii", config, 12, 0, len(market))
    config[32:51] = b"2012-06-30 15:04:05"
    struct.pack_into("<i", config, 52, 2011)
    with open(os.path.join(home, "config.ini"), "wb") as out:
        out.write(bytes(config))
    with open(os.path.join(home, "expected", "settings.txt"), "wb") as out:
        out.write(("stockCount=%d\ntradeCount=%d\nownStockCount=0\nmarketRowCount=%d\n"
                   "dataDate=2012-06-30 15:04:05\ndataYear=2011\n"
                   % (len(stocks), len(industries), len(market))).encode())


if __name__ == "__main__":
    main()
