#!/usr/bin/env python3
# Writes the expected result files of tests/run: every line typed by hand
# from the column tables of the result files, then stored as the station
# stores them (Windows-1251, CR LF). Each line's width is checked before a
# file is written. Run from this folder; the files are committed.

DEG = '\u00b0'          # degree sign
ES = '\u0421'           # Cyrillic capital Es, in the unit of the temperature limits
KVR = '\u041a\u0412\u0420-\u041c'  # the Russian model name, in Cyrillic letters


def write(name, lines):
    open(name, 'wb').write(''.join(l + '\r\n' for l in lines).encode('cp1251'))


def check(lines, width):
    for l in lines:
        assert len(l) == width, (len(l), l)


RAW_HEADING = '   Cycle   Step      Time,s    U,V    I,A  T,' + DEG + 'C  ESR,Ohm    Q,Ah    E,Wh'
CLK_HEADING = ('   Cycle   Step       Drt,s   Ue,V   Ie,A Ta,' + DEG + 'C ESRa,Ohm    Q,Ah    E,Wh'
               '      C,F ESRc,Ohm ESRd,Ohm Ilk,A EFq,% EFe,%')
check([RAW_HEADING], 72)
check([CLK_HEADING], 117)

# ---- Headers (result_files_test.cpp): KVR-M2 in a group of 3, rows 1, 2, 4, 5, 46.
en = ['Analyzer: KVR-M2x3 IP192.168.1.20',
      'Object: Cell 7',
      'Preparation:',
      ' 1. Charge CC 3.6 A',
      ' 2. Rest 10 min',
      'Program:',
      ' 4. Discharge CC 3.6 A',
      ' 5. Rest 10 min',
      'Preset number of cycles: 10.',
      'Completion:',
      '46. Charge CC 1 A']
write('header_raw_en.txt', en + [
    'Limitation Umin: 2.5V; Umax: 4.2V; ICHmax: 10A; IDCHmax: 10A; Tmin: not set; Tmax: 45' + DEG + ES + '.',
    'Data recording period: All.',
    RAW_HEADING])
write('header_clk_en.txt', en + [
    'Limitation Umin: 2.5V; Umax: 4.2V; ICHnax: 10A; IDCHmax: 10A; Tmin: not set; Tmax: 45' + DEG + ES + '.',
    'Data recording period: All.',
    'Начало тестирования: 01.02.2024 3:04:05.',
    CLK_HEADING])
ru = ['Прибор: ' + KVR + '2x3 IP192.168.1.20',
      'Объект: Cell 7',
      'Подготовка:',
      ' 1. Заряд CC 3.6 А',
      ' 2. Пауза 10 мин',
      'Программа:',
      ' 4. Разряд CC 3.6 А',
      ' 5. Пауза 10 мин',
      'Заданное количество циклов: 10.',
      'Завершение:',
      '46. Заряд CC 1 А']
# U, ICH, IDCH and T are Latin letters; мин, макс and the units В and А Cyrillic.
lim_ru = ('Ограничение U\u043c\u0438\u043d: 2.5\u0412; U\u043c\u0430\u043a\u0441: 4.2\u0412; '
          'ICH\u043c\u0430\u043a\u0441: 10\u0410; IDCH\u043c\u0430\u043a\u0441: 10\u0410; '
          'T\u043c\u0438\u043d: не задано; T\u043c\u0430\u043a\u0441: 45' + DEG + ES + '.')
write('header_raw_ru.txt', ru + [lim_ru, 'Период записи данных: Все.', RAW_HEADING])
write('header_clk_ru.txt', ru + [lim_ru, 'Период записи данных: Все.',
                                 'Начало тестирования: 01.02.2024 3:04:05.', CLK_HEADING])

# ---- The small run (run_test.cpp) ------------------------------------------------------
common = ['Analyzer: KVR-M1 IP10.0.0.5',
          'Object: Cell 7',
          'Preparation:',
          ' 1. Charge CC 3.6 A',
          'Program:',
          ' 4. Discharge CC 3.6 A',
          ' 5. Rest',
          'Preset number of cycles: 3.',
          'Completion:',
          '46. Rest']
raw_header = common + [
    'Limitation Umin: 2.5V; Umax: 4.2V; ICHmax: 10A; IDCHmax: 10A; Tmin: not set; Tmax: 45' + DEG + ES + '.',
    'Data recording period: All.',
    RAW_HEADING]
clk_header = common + [
    'Limitation Umin: 2.5V; Umax: 4.2V; ICHnax: 10A; IDCHmax: 10A; Tmin: not set; Tmax: 45' + DEG + ES + '.',
    'Data recording period: All.',
    'Начало тестирования: 01.02.2024 3:04:05.',
    CLK_HEADING]
note = 'Прервано пользователем: 01.02.2024 3:04:05'

# Cycle 0: 3.6 A charge, 0.36 Ah per 6 minutes; E by the trapezoid of U x I.
c0 = ['       0  1CHCC      360.00 3.6000 3.6000  25.0 0.050000 0.36000 1.29600',
      '       0  1CHCC      720.00 3.7000 3.6000  25.0 0.050000 0.72000 2.61000',
      '       0  1CHCC     1080.00 3.8000 3.6000  25.0 0.050000 1.08000 3.96000']


def program_cycle(c):
    n = '%8d' % c
    d = [n + '  4DCCC      360.00 3.7000 -3.600  25.0 0.050000 -0.3600 -1.3320',
         n + '  4DCCC      720.00 3.6000 -3.600  25.0 0.050000 -0.7200 -2.6460',
         n + '  4DCCC     1080.00 3.5000 -3.600  25.0 0.050000 -1.0800 -3.9240']
    r = [n + '  5RLAX      360.00 3.5500      0  25.0        0       0       0',
         n + '  5RLAX      720.00 3.6000      0  25.0        0       0       0']
    return d, r


c4 = ['       4 46RLAX     1440.00 3.6200      0  25.0        0       0       0',
      '       4 46RLAX     1800.00 3.6200      0  25.0        0       0       0']
tend = '       4 46TEND     1800.00 3.6200      0  25.0        0       0       0'
for lines in (c0, c4, [tend], *program_cycle(1), *program_cycle(3)):
    check(lines, 72)

write('run_raw_00000000.txt', raw_header + [''] + c0)
for c in (1, 3):
    d, r = program_cycle(c)
    write('run_raw_%08d.txt' % c, raw_header + [''] + d + [''] + r)
write('run_raw_00000004.txt', raw_header + [''] + c4 + ['', tend, '', note])

# Step lines: Ta, ESRa, Q, E, C (12960 F = 0.1 h x 3.6 A / 0.1 V x 3600 for
# the discharges), ESRc and ESRd from the previous stage's end point.
steps = {
    0: ['       0  1CHCC     1080.00 3.8000 3.6000  25.0 0.050000 1.08000 3.96000        0 1.000000        0'],
    1: ['       1  4DCCC     1080.00 3.5000 -3.600  25.0 0.050000 -1.0800 -3.9240 12960.00        0 0.013889',
        '       1  5RLAX      720.00 3.6000      0  25.0        0       0       0        0 0.013889        0'],
    3: ['       3  4DCCC     1080.00 3.5000 -3.600  25.0 0.050000 -1.0800 -3.9240 12960.00        0 0.027778',
        '       3  5RLAX      720.00 3.6000      0  25.0        0       0       0        0 0.013889        0'],
    4: ['       4 46RLAX     1800.00 3.6200      0  25.0        0       0       0        0        0        0'],
}
summaries = {
    0: '       0   GNRL     1080.00 3.8000 3.6000  25.0 0.050000       0       0        0 1.000000        0 3.600   0.0   0.0',
    1: '       1   GNRL     1800.00 3.6000      0  25.0 0.050000 -1.0800 -3.9240 12960.00 0.013889 0.013889 -2.16   0.0   0.0',
    3: '       3   GNRL     1800.00 3.6000      0  25.0 0.050000 -1.0800 -3.9240 12960.00 0.013889 0.027778 -2.16   0.0   0.0',
    4: '       4   GNRL     1800.00 3.6200      0  25.0        0       0       0        0        0        0     0   0.0   0.0',
}
for v in steps.values():
    check(v, 99)
check(summaries.values(), 117)
every_step = []
for c in (0, 1, 3, 4):
    every_step += [''] + steps[c] + [summaries[c]]
write('run_clk_every_step.txt', clk_header + every_step + ['', note])
write('run_clk_cycles_only.txt', clk_header + [summaries[c] for c in (0, 1, 3, 4)] + ['', note])
