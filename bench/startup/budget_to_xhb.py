#!/usr/bin/env python3
"""Writes a HomeBank file (.xhb) holding the same categories and transactions
as a plain (not password-protected) budget file, for the start-up comparison:

    budget_to_xhb.py <budget.qpdt> <out.xhb>
"""
import sqlite3
import sys
from datetime import date
from xml.sax.saxutils import quoteattr

INCOME = 2


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, target = sys.argv[1], sys.argv[2]
    db = sqlite3.connect(f"file:{source}?mode=ro", uri=True)
    with open(target, "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0"?>\n<homebank v="1.3999999999999999" d="050600">\n')
        out.write('<properties title="Benchmark" curr="1" auto_smode="1" auto_weekday="1"/>\n')
        out.write('<cur key="1" flags="0" iso="EUR" name="Euro" symb="&#x20ac;" syprf="0" dchar="," '
                  'gchar="." frac="2" rate="0" mdate="0"/>\n')
        out.write('<account key="1" flags="0" pos="1" type="1" curr="1" name="Household" initial="0" '
                  'minimum="0" maximum="0" cheque1="0" cheque2="0"/>\n')
        # HomeBank numbers its categories from 1; a transaction of a category
        # that is gone, or of none, has none there either.
        keys = {}
        for catid, name, typeid in db.execute("SELECT catid, name, typeid FROM categories ORDER BY catid"):
            keys[catid] = len(keys) + 1
            flags = 2 if typeid == INCOME else 0
            out.write(f'<cat key="{keys[catid]}" flags="{flags}" name={quoteattr(name or "")}/>\n')
        rows = db.execute("SELECT tdate, inflow, outflow, catid, notes FROM transactions "
                          "WHERE tdate IS NOT NULL ORDER BY tdate, tid")
        for tdate, inflow, outflow, catid, notes in rows:
            try:
                day = date.fromisoformat(str(tdate)[:10]).toordinal()
            except ValueError:
                continue
            amount = ((inflow or 0) - (outflow or 0)) / 10000
            category = f' category="{keys[catid]}"' if catid in keys else ""
            out.write(f'<ope date="{day}" amount="{amount:.2f}" account="1" paymode="0" flags="0"'
                      f'{category} wording={quoteattr(notes or "")}/>\n')
        out.write("</homebank>\n")


if __name__ == "__main__":
    main()
