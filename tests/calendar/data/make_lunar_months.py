#!/usr/bin/python3
"""Writes lunar_months.txt, the reference the calendar tests check every day of 1900-01-31 ...
2100-12-31 against: the first day of every lunar month, "yyyy-MM-dd lunarYear month" (month
negative for a leap month), read day by day from Debian's liblunar-date (a calendar library of its
own table, not the source of the program's table) through its GObject binding.

Usage: apt-get install gir1.2-lunardate-3.0 python3-gi && ./make_lunar_months.py (in this folder)
"""

import datetime
import os

import gi

gi.require_version("LunarDate", "3.0")
from gi.repository import LunarDate  # noqa: E402

MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
LEAP = "Rùn"
FIRST_DAY = "Chūyī"
FIRST = datetime.date(1900, 1, 31)
LAST = datetime.date(2100, 12, 31)


def lunar_month(date, day):
    """(lunar year, month, leap) and the day's name."""
    os.environ.setdefault("LANGUAGE", "C")
    date.set_solar_date(day.year, day.month, day.day, 12)
    month_text = date.strftime("%(YUE)")
    leap = month_text.startswith(LEAP)
    month = MONTHS.index(month_text[len(LEAP):] if leap else month_text) + 1
    # A lunar month numbered above the Gregorian one still belongs to the lunar year before.
    year = day.year - 1 if month > day.month else day.year
    return (year, month, leap), date.strftime("%(RI)")


def main():
    date = LunarDate.Date()
    lines = []
    # The library starts a day late: lunar 1900 begins on 1900-01-31 (its day 2 is 02-01).
    day = FIRST + datetime.timedelta(days=1)
    month, name = lunar_month(date, day)
    if name != "Chūèr" or month != (1900, 1, False):
        raise SystemExit(f"unexpected start: {month} {name}")
    lines.append(f"{FIRST.isoformat()} 1900 1")
    while day < LAST:
        day += datetime.timedelta(days=1)
        (year, number, leap), name = lunar_month(date, day)
        if name == FIRST_DAY:
            lines.append(f"{day.isoformat()} {year} {-number if leap else number}")
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "lunar_months.txt"), "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
