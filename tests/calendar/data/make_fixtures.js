// Writes the two reference files of the calendar tests from the npm package lunar-javascript, an
// astronomical calendar (its own ephemeris and new-moon computation) that shares nothing with the
// sources of the program's tables:
//   lunar_months_astronomical.txt  the first day of every lunar month of 1900-01-31 ... 2100-12-31:
//                     "yyyy-MM-dd lunarYear month" (month negative for a leap month);
//   solar_terms.txt   every solar term of the years 1900 ... 2100 in Beijing time:
//                     "yyyy-MM-dd HH:mm:ss n" (n 0 小寒 ... 23 冬至).
// Usage: npm install lunar-javascript@1.7.7 && node make_fixtures.js (in this folder)
'use strict';
const fs = require('fs');
const path = require('path');
const { Solar, Lunar } = require('lunar-javascript');

const termNames = ['小寒', '大寒', '立春', '雨水', '惊蛰', '春分', '清明', '谷雨', '立夏', '小满', '芒种', '夏至',
                   '小暑', '大暑', '立秋', '处暑', '白露', '秋分', '寒露', '霜降', '立冬', '小雪', '大雪', '冬至'];
// The table also names the terms at its ends in pinyin.
const pinyin = { DONG_ZHI: '冬至', XIAO_HAN: '小寒', DA_HAN: '大寒', LI_CHUN: '立春', YU_SHUI: '雨水',
                 JING_ZHE: '惊蛰', DA_XUE: '大雪' };
const pad = (n) => String(n).padStart(2, '0');

function lunarMonths() {
  const lines = [];
  let day = Solar.fromYmd(1900, 1, 31);
  const last = Solar.fromYmd(2100, 12, 31).toYmd();
  for (;;) {
    const lunar = day.getLunar();
    if (lunar.getDay() === 1 || lines.length === 0)
      lines.push(`${day.toYmd()} ${lunar.getYear()} ${lunar.getMonth()}`);
    if (day.toYmd() === last)
      return lines;
    day = day.next(1);
  }
}

function solarTerms() {
  const moments = new Map();
  for (let year = 1899; year <= 2101; ++year) {
    const table = Lunar.fromYmd(year, 6, 1).getJieQiTable();
    for (const key of Object.keys(table)) {
      const name = pinyin[key] || key;
      const n = termNames.indexOf(name);
      if (n < 0)
        throw new Error(`unknown term ${key}`);
      const solar = table[key];
      if (solar.getYear() >= 1900 && solar.getYear() <= 2100)
        moments.set(solar.toYmdHms(), n);
    }
  }
  const lines = [...moments.entries()].sort().map(([moment, n]) => `${moment} ${n}`);
  if (lines.length !== 24 * 201)
    throw new Error(`${lines.length} terms`);
  return lines;
}

fs.writeFileSync(path.join(__dirname, 'lunar_months_astronomical.txt'), lunarMonths().join('\n') + '\n');
fs.writeFileSync(path.join(__dirname, 'solar_terms.txt'), solarTerms().join('\n') + '\n');
