/*
 * Checks the 16-bit day numbers and the month numbers against the standard library's calendar,
 * together with their texts, steps and weekdays. Day numbers run from 28856 (01/01/1927) to 65380
 * (31/12/2026), a span of exactly one hundred years, so a two-digit year names one year only. Zero
 * stands for no date. A second day count, starting at 1 on 01/01/1850 and filling the 16-bit
 * range, has functions of its own and meets the first only in the weekday function, where a flag
 * tells them apart.
 */
#include "foundation/QVData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace QVDataTest {

namespace {

using namespace std::chrono;

// The day number from the real calendar: 31/12/1847 is day 1.
int NumeroPeloCalendario(int d, int m, int y) {
  // Counting from 30/12/1847 makes the following day 1, so that 0 stays free to mean no date.
  auto dias = sys_days(year_month_day(year(y), month(m), day(d))) - sys_days(year(1847) / December / 30);
  return static_cast<int>(dias.count());
}

}  // namespace

TEST(QVData, EveryDateOfTheWindowRoundTripsAndAgreesWithTheCalendar) {
  int anterior = 0;
  for (sys_days dia = sys_days(year(1927) / January / 1); dia <= sys_days(year(2026) / December / 31); dia += days(1)) {
    year_month_day ymd(dia);
    int d = static_cast<unsigned>(ymd.day()), m = static_cast<unsigned>(ymd.month()), y = static_cast<int>(ymd.year());
    uint16_t numero = QVMontaData(d, m, y);
    ASSERT_EQ(numero, NumeroPeloCalendario(d, m, y)) << d << "/" << m << "/" << y;
    // Consecutive numbers show that no day is skipped or shared. A zero in anterior marks the
    // first turn, where 28856 is expected.
    ASSERT_EQ(numero, anterior == 0 ? 28856 : anterior + 1);
    anterior = numero;
    int d2, m2, y2;
    QVSeparaData(numero, &d2, &m2, &y2);
    ASSERT_EQ(d2 * 10000 + m2 * 100 + (y2 - 1900), d * 10000 + m * 100 + (y - 1900)) << numero;
    ASSERT_EQ(QVDataParaMesAno(numero), QVMontaMesAno(m, y));
  }
  // The hundred years hold 25 leap days, 36525 days in all: 28856 + 36525 - 1 = 65380.
  EXPECT_EQ(anterior, 65380);
}

TEST(QVData, MontaDataLowersTheDayAndReadsTwoDigitYears) {
  // A year counts by its last two digits, with 27 meaning 1927 and 26 meaning 2026, so 1926 turns
  // into 2026. A day past the month's end is lowered to its last, as 31/02/2024 to 29/02/2024.
  struct Caso { int d, m, y; int esperado; } casos[] = {
      {1, 1, 1927, 28856},
      {31, 12, 2026, 65380},
      {1, 1, 2000, 55519},
      {31, 2, 2024, NumeroPeloCalendario(29, 2, 2024)},
      {29, 2, 2023, NumeroPeloCalendario(28, 2, 2023)},
      {1, 1, 1926, NumeroPeloCalendario(1, 1, 2026)},
      {31, 4, 1999, NumeroPeloCalendario(30, 4, 1999)},
      {1, 1, 27, 28856},
      {15, 13, 1999, NumeroPeloCalendario(15, 1, 2000)},  // month 13 is January of the next year
      {31, 13, 2023, NumeroPeloCalendario(31, 1, 2024)},
      {0, 0, 0, 0},
  };
  for (const Caso& c : casos) EXPECT_EQ(QVMontaData(c.d, c.m, c.y), c.esperado) << c.d << "/" << c.m << "/" << c.y;
  // The -1 start values make sure that the zeros for no date were really written.
  int d = -1, m = -1, y = -1;
  QVSeparaData(0, &d, &m, &y);
  EXPECT_EQ(d + m + y, 0);
  // A caller may pass null for the parts it does not want.
  QVSeparaData(28856, nullptr, nullptr, &y);
  EXPECT_EQ(y, 1927);
}

// A month number is (year - 1848) * 12 + month, so 01/1927 is 79 * 12 + 1 = 949. December is the
// edge when splitting: 960 / 12 is 80 with no remainder, yet 960 is month 12 of year 79, not part
// of year 80.
TEST(QVData, MonthNumbers) {
  EXPECT_EQ(QVMontaMesAno(1, 1927), 949);
  EXPECT_EQ(QVMontaMesAno(12, 2026), 2148);
  EXPECT_EQ(QVMontaMesAno(1, 2000), 1825);
  EXPECT_EQ(QVMontaMesAno(0, 0), 0);
  struct Caso { uint16_t numero; int mes, ano; } casos[] = {{949, 1, 1927}, {960, 12, 1927}, {2148, 12, 2026}, {1825, 1, 2000}, {1824, 12, 1999}};
  for (const Caso& c : casos) {
    int mes, ano;
    QVSeparaMesAno(c.numero, &mes, &ano);
    EXPECT_EQ(mes, c.mes) << c.numero;
    EXPECT_EQ(ano, c.ano) << c.numero;
  }
  EXPECT_EQ(QVMesAnoParaData(31, QVMontaMesAno(2, 2025)), QVMontaData(28, 2, 2025));
  EXPECT_EQ(QVDataMinima(), 28856);
  EXPECT_EQ(QVDataMaxima(), 65380);
}

// One step from the window's last day, month and year, and from a year before each: past
// 31/12/2026 a step gives no date (0), never a day of 1927 nor a day number past 65380; a month's
// last day is its own, 31/12/2026 for 12/2026.
TEST(QVData, AStepPastTheWindowsLastDayIsNoDate) {
  // The three step functions share one signature, so a table row can name the function to run. The
  // rows called range end use QVSomaDiasOuUltimoDia, which stops at 65380 where the others answer
  // 0: 29/12/2026 plus 5 days would be 03/01/2027.
  struct Caso {
    const char* nome;
    uint16_t (*passo)(uint16_t, int);
    int d, m, y;
    int n;
    int esperado;  // the day number, 0 for no date
  } casos[] = {
      {"day: the last day", QVSomaDias, 31, 12, 2026, 1, 0},
      {"day: a year before", QVSomaDias, 31, 12, 2025, 1, NumeroPeloCalendario(1, 1, 2026)},
      {"day: onto the last day", QVSomaDias, 25, 12, 2026, 6, 65380},
      {"day: a week past it", QVSomaDias, 25, 12, 2026, 7, 0},
      {"day: back into the window", QVSomaDias, 31, 12, 2026, -365, NumeroPeloCalendario(31, 12, 2025)},
      {"day: before the first day", QVSomaDias, 1, 1, 1927, -1, 0},
      {"range end: the last day", QVSomaDiasOuUltimoDia, 29, 12, 2026, 5, 65380},
      {"range end: a year before", QVSomaDiasOuUltimoDia, 29, 12, 2025, 5, NumeroPeloCalendario(3, 1, 2026)},
      {"range end: inside the window", QVSomaDiasOuUltimoDia, 10, 5, 2024, 5, NumeroPeloCalendario(15, 5, 2024)},
      {"month: the last month", QVSomaMeses, 15, 12, 2026, 1, 0},
      {"month: a year before", QVSomaMeses, 15, 12, 2025, 1, NumeroPeloCalendario(15, 1, 2026)},
      {"month: the day lowered", QVSomaMeses, 31, 1, 2024, 1, NumeroPeloCalendario(29, 2, 2024)},
      {"six months: the last year", QVSomaMeses, 1, 9, 2026, 6, 0},
      {"six months: a year before", QVSomaMeses, 1, 9, 2025, 6, NumeroPeloCalendario(1, 3, 2026)},
      {"six months: onto the last month", QVSomaMeses, 30, 6, 2026, 6, NumeroPeloCalendario(30, 12, 2026)},
      {"year: the last year", QVSomaMeses, 1, 3, 2026, 12, 0},
      {"year: a year before", QVSomaMeses, 1, 3, 2025, 12, NumeroPeloCalendario(1, 3, 2026)},
      {"year: from a leap day", QVSomaMeses, 29, 2, 2024, 12, NumeroPeloCalendario(28, 2, 2025)},
      {"year: across the century", QVSomaMeses, 1, 3, 1999, 12, NumeroPeloCalendario(1, 3, 2000)},
      {"months back: before the first month", QVSomaMeses, 15, 1, 1927, -1, 0},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(c.passo(QVMontaData(c.d, c.m, c.y), c.n), c.esperado) << c.nome;
  // A number that is no date of the window takes no step.
  for (uint16_t foraDaJanela : {uint16_t{0}, uint16_t{28855}, uint16_t{65381}, uint16_t{65535}}) {
    // 28855 + 1 would land on the window's first day, and 65535 + 1 would wrap to 0 in 16 bits, so
    // the starting number itself has to be checked and not just the result.
    EXPECT_EQ(QVSomaDias(foraDaJanela, 1), 0) << foraDaJanela;
    EXPECT_EQ(QVSomaDiasOuUltimoDia(foraDaJanela, 1), 0) << foraDaJanela;
    EXPECT_EQ(QVSomaMeses(foraDaJanela, 1), 0) << foraDaJanela;
  }
}

// For 12/2026 the first day of the following month has no number, so the answer cannot be derived
// from one. The numbers 948 and 2149 are the months just outside the window.
TEST(QVData, AMonthsLastDayIsItsOwnAlsoInTheWindowsLastMonth) {
  struct Caso {
    int m, y;
    int esperado;
  } casos[] = {
      {12, 2026, 65380},
      {12, 2025, NumeroPeloCalendario(31, 12, 2025)},
      {11, 2026, NumeroPeloCalendario(30, 11, 2026)},
      {2, 2024, NumeroPeloCalendario(29, 2, 2024)},
      {2, 2026, NumeroPeloCalendario(28, 2, 2026)},
      {1, 1927, NumeroPeloCalendario(31, 1, 1927)},
  };
  for (const Caso& c : casos) EXPECT_EQ(QVUltimoDiaDoMes(QVMontaMesAno(c.m, c.y)), c.esperado) << c.m << "/" << c.y;
  EXPECT_EQ(QVUltimoDiaDoMes(0), 0);
  EXPECT_EQ(QVUltimoDiaDoMes(948), 0) << "12/1926";
  EXPECT_EQ(QVUltimoDiaDoMes(2149), 0) << "the month after 12/2026";
}

TEST(QVData, TextsOfDatesAndMonths) {
  char buffer[16];
  EXPECT_STREQ(QVFormataData(5, 3, 2024, buffer, false), "05/03/24");
  EXPECT_STREQ(QVFormataData(5, 3, 2024, buffer, true), "05/03/2024");
  EXPECT_STREQ(QVFormataData(5, 3, 1965, buffer, true), "05/03/1965");
  // No date still gives a text of the usual length, with zeros for its digits.
  EXPECT_STREQ(QVFormataData(0, 0, 0, buffer, false), "00/00/00");
  EXPECT_STREQ(QVFormataData(0, 0, 0, buffer, true), "00/00/0000");
  EXPECT_STREQ(QVDataParaTexto(65380, buffer, true), "31/12/2026");
  EXPECT_STREQ(QVMesAnoParaTexto(949, buffer, false), "01/27");
  EXPECT_STREQ(QVMesAnoParaTexto(2148, buffer, true), "12/2026");

  EXPECT_EQ(QVTextoParaMesAno("02/25"), QVMontaMesAno(2, 2025));
  EXPECT_EQ(QVTextoParaMesAno("00/00"), 0);
  struct Caso { const char* texto; int d, m, y; } casos[] = {
      {"31/12/2026", 31, 12, 2026},
      {"31/12/26", 31, 12, 2026},
      {"01/01/27", 1, 1, 1927},
      {"01011927", 1, 1, 1927},
      {"01/01/2127", 0, 0, 0},  // a century other than 19 or 20 is no date
      {"00/00/00", 0, 0, 0},
  };
  for (const Caso& c : casos) {
    // Left unset before the call, so all three must be written even when the text is no date.
    // Packed together, as 31122026 for 31/12/2026, they are compared at once.
    int d, m, y;
    QVSeparaTextoData(c.texto, &d, &m, &y);
    EXPECT_EQ(d * 1000000 + m * 10000 + y, c.d * 1000000 + c.m * 10000 + c.y) << c.texto;
  }
  EXPECT_EQ(QVTextoParaData("29/02/2024"), QVMontaData(29, 2, 2024));
}

// With completa true the text must be a full date; with false a month and year are enough, so
// 12/25 passes only then. 29/02/00 is valid because 2000 was a leap year, and the separator may be
// a dash.
TEST(QVData, ValidatesDateTexts) {
  struct Caso { const char* texto; bool completa; bool valida; } casos[] = {
      {"29/02/2024", true, true},  {"29/02/2023", true, false}, {"29/02/00", true, true},
      {"31/04/2024", true, false}, {"00/01/2024", true, false}, {"01/13/2024", true, false},
      {"01/01/1827", true, false}, {"12/25", false, true},      {"13/25", false, false},
      {"12/25", true, false},      {"01-01-99", true, true},    {"", true, false},
      // Four-digit years outside the window would read as a year of the window: 2031 as 1931.
      {"01/01/1927", true, true},  {"31/12/2026", true, true},  {"31/12/1926", true, false},
      {"01/01/2027", true, false}, {"30/06/2031/", true, false},
  };
  for (const Caso& c : casos) EXPECT_EQ(QVValidaTextoData(c.texto, c.completa), c.valida) << c.texto;
}

// 1850 and 1851 have 365 days each and 1852 is a leap year, so 01/03/1852 is 365 + 365 + 31 + 29 +
// 1 = 791. The texts carry four-digit years, since the count touches three centuries.
TEST(QVData, SecondDayCount) {
  char buffer[16];
  EXPECT_EQ(QVMontaDiaCorrido(1, 1, 1850), 1);
  EXPECT_EQ(QVMontaDiaCorrido(4, 6, 2029), 65535);
  EXPECT_EQ(QVMontaDiaCorrido(1, 3, 1852), 791);
  EXPECT_EQ(QVMontaDiaCorrido(0, 0, 0), 0);
  EXPECT_STREQ(QVDiaCorridoParaTexto(1, buffer), "01/01/1850");
  EXPECT_STREQ(QVDiaCorridoParaTexto(791, buffer), "01/03/1852");
  EXPECT_STREQ(QVDiaCorridoParaTexto(65535, buffer), "04/06/2029");
  EXPECT_STREQ(QVDiaCorridoParaTexto(365, buffer), "31/12/1850");
  // A step of 97 samples the range and ends at 65476; the last number, 65535, is checked above.
  for (int n = 1; n <= 65535; n += 97) {
    QVDiaCorridoParaTexto(static_cast<uint16_t>(n), buffer);
    ASSERT_EQ(QVTextoParaDiaCorrido(buffer), n) << buffer;
  }
  // Months of this count start at 1 for 01/1850, so 12/1851 is the twenty-fourth.
  EXPECT_EQ(QVTextoParaMesCorrido("01/1850"), 1);
  EXPECT_EQ(QVTextoParaMesCorrido("12/1851"), 24);
}

// Days run from 1 for Sunday to 7 for Saturday, and 0 means no answer. The second argument tells
// which count the number belongs to: 01/01/2023 has a different number in each, yet both must give
// Sunday.
TEST(QVData, WeekdayFromTheCalendar) {
  EXPECT_EQ(QVDiaDaSemana(28856, false), 7);                        // 01/01/1927, a Saturday
  EXPECT_EQ(QVDiaDaSemana(65380, false), 5);                        // 31/12/2026, a Thursday
  EXPECT_EQ(QVDiaDaSemana(QVMontaData(1, 1, 2023), false), 1);      // a Sunday
  EXPECT_EQ(QVDiaDaSemana(QVMontaDiaCorrido(1, 1, 2023), true), 1);
  EXPECT_EQ(QVDiaDaSemana(QVMontaDiaCorrido(1, 1, 1850), true), 0);  // the date text check wants 19xx or 20xx
  EXPECT_EQ(QVDiaDaSemana(0, false), 0);
}

}  // namespace QVDataTest
