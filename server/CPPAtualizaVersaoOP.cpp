/*
 * Converts the production-order files through eight steps, from version 1 to 9, and deletes their
 * outdated history copies. Converte picks the step by version; a step registers its file lists on
 * a CPPPassoConversao and does its work inside Executa. PorMes drives that work month by month:
 * old files are read whole into memory and new ones are written as ".TRA" files. Records refer to
 * one another by record number, so the order of the appends matters. The steps must run in rising
 * order, since each later one reads the lengths and offsets that the earlier ones leave.
 */
#include "server/CPPAtualizaVersaoOP.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "access/CPPAcessoDados.h"
#include "access/PPLiberaRegistro.h"
#include "foundation/CQVArqEx_.h"
#include "foundation/CQVCurrencyEx.h"
#include "foundation/QVAritmetica.h"
#include "foundation/QVCaminho.h"
#include "foundation/QVChave.h"
#include "foundation/QVCom.h"
#include "foundation/QVData.h"
#include "platform/com/bstr.h"
#include "platform/family/estoque/InterfacesEstoque.h"
#include "platform/mfc/CFile.h"
#include "platform/win32/codepage.h"
#include "platform/win32/directory.h"
#include "rules/CPPTrataDadosGeral.h"
#include "server/CPPNomesArquivos.h"
#include "server/PPDatas.h"

namespace {
namespace AtualizaVersaoOP {

// Record lengths of the period files, at the versions that the steps read and write.
constexpr uint32_t kTamanhoOP = 256;
constexpr uint32_t kTamanhoItemV2 = 128;
// Items keep this length from version 3 through 9; V08->V09 rewrites them at the same size.
constexpr uint32_t kTamanhoItem = 90;
constexpr uint32_t kTamanhoProcessoV2 = 128;
// Also the length that V06->V07 reads, since no step in between touches the processes.
constexpr uint32_t kTamanhoProcessoV3 = 90;
constexpr uint32_t kTamanhoProcessoV7 = 128;
constexpr uint32_t kTamanhoInsumo = 128;
constexpr uint32_t kTamanhoApontamentoV2 = 220;
constexpr uint32_t kTamanhoApontamentoV3 = 170;
// Written by V04->V05 and still the old length of the reports in V06->V07.
constexpr uint32_t kTamanhoApontamentoV5 = 188;
constexpr uint32_t kTamanhoApontamentoV7 = 200;
// Holds on both sides of V02->V03: the returns are rewritten there at the same length, with new
// movement numbers.
constexpr uint32_t kTamanhoRetornoV2 = 32;
constexpr uint32_t kTamanhoRetornoV5 = 64;
constexpr uint32_t kTamanhoRetornoV6 = 90;
constexpr uint32_t kTamanhoMovimentoV2 = 4;
constexpr uint32_t kTamanhoMovimentoV3 = 80;
constexpr uint32_t kTamanhoMovimentoV7 = 104;
constexpr uint32_t kTamanhoLoteV3 = 26;
constexpr uint32_t kTamanhoLoteV4 = 62;
constexpr uint32_t kTamanhoTI = 64;
constexpr uint32_t kTamanhoTA = 4;
constexpr uint32_t kTamanhoRelacao = 4;  // "PPRA": the number of one report
constexpr uint32_t kTamanhoRemessa = 60;
constexpr uint32_t kTamanhoFichaCabecalho = 64;
// The length that a sheet process has after the technical-sheet converter has widened it from 64
// bytes, so V01->V02 reads sheets that are already past their own first step.
constexpr uint32_t kTamanhoFichaProcesso = 88;

// ---------------------------------------------------------------------------------------------------
// The bytes of the records (PPLeU16 and its kin for the unsigned values)

int32_t I32(const uint8_t* registro, size_t deslocamento) {
  // Signed reading for references in which 0 or a negative number means none.
  return static_cast<int32_t>(PPLeU32(registro, deslocamento));
}

// The period key of record `numero` of the month in its text form (MMAA-NNNNNN).
CString TextoChave(uint16_t mes, uint32_t numero) { return QVChaveParaTexto(QVMontaChave(mes, numero)); }

// ---------------------------------------------------------------------------------------------------
// The months and files of a step

// The month of the four characters MMAA of a period file's name; 0 when they name none.
uint16_t MesDoSufixo(const char* sufixo) {
  // Stops at the first character that is no digit, so a name that ends early is not read past its
  // terminator. "0324" gives month 3 of year 24; "1324" passes this loop and fails the month test
  // below.
  for (int k = 0; k < 4; ++k)
    if (sufixo[k] < '0' || sufixo[k] > '9') return 0;
  const int mes = (sufixo[0] - '0') * 10 + (sufixo[1] - '0');
  const int ano = (sufixo[2] - '0') * 10 + (sufixo[3] - '0');
  if (mes < 1 || mes > 12) return 0;
  return QVMontaMesAno(mes, ano);
}

// The months, rising, in which a period file of one of the prefixes lies in the directory: one
// listing per prefix instead of a look-up per month number.
std::set<uint16_t> MesesComArquivos(const CString& diretorio, const std::vector<CString>& prefixos) {
  std::set<uint16_t> meses;
  for (const CString& prefixo : prefixos) {
    // Merging into one set visits a month once even when several prefixes have a file for it.
    std::set<uint16_t> doPrefixo;
    QVListaMesesArquivo(diretorio + prefixo, doPrefixo);
    meses.insert(doPrefixo.begin(), doPrefixo.end());
  }
  return meses;
}

CString Periodo(const CPPPassoConversao& passo, const CString& prefixo, uint16_t mes) {
  return CPPNomesArquivos::MontaNomeArquivoPeriodo(passo.Caminho(prefixo), mes);
}

// For each month (rising) in which one of the prefixes has a period file: the month's work, then its
// files are closed.
HRESULT PorMes(CPPPassoConversao& passo, const std::vector<CString>& prefixos,
               const std::function<HRESULT(uint16_t mes)>& converteMes) {
  // The set of months is complete before the first month's work begins, so the files that the work
  // creates cannot change the walk.
  for (const uint16_t mes : MesesComArquivos(passo.Caminho(""), prefixos)) {
    const HRESULT hr = converteMes(mes);
    // The files are closed even when the month's work failed. The work's own error is returned
    // first, as it tells more than an error in closing after it.
    const int fechamento = passo.FechaArquivos();
    if (FAILED(hr)) return hr;
    if (fechamento) return PPErroHResultMotor(fechamento);
  }
  return S_OK;
}

// The records of an old file, read whole; a missing file is an empty one.
class RegistrosAntigos {
 public:
  explicit RegistrosAntigos(uint32_t tamanho) : m_tamanho(tamanho) {}

  // Reads records 1 .. count; on failure the engine's number, and *falha the record.
  int Carrega(CPPArqEx& arquivo, uint32_t* falha) {
    // A negative count is the engine's sign of failure; it is reported against record 1, as no
    // record has been read yet.
    const int32_t quantidade = arquivo.GetQuantidadeRegistros();
    if (quantidade < 0) {
      *falha = 1;
      return kQVErroArquivo;
    }
    m_bytes.resize(static_cast<size_t>(quantidade) * m_tamanho);
    for (uint32_t numero = 1; numero <= static_cast<uint32_t>(quantidade); ++numero) {
      // Record n lands at byte (n - 1) * m_tamanho, so with 90-byte records number 3 starts at
      // 180. The buffer has room for exactly this length, which must therefore be the one that the
      // file was opened with; LeAntigo passes Tamanho() to the open for that reason.
      if (int erro = arquivo.Le(numero, m_bytes.data() + (numero - 1) * m_tamanho)) {
        *falha = numero;
        return erro;
      }
    }
    // Set last, so that a load broken off halfway still counts as empty instead of offering
    // records that were not read.
    m_quantidade = static_cast<uint32_t>(quantidade);
    return 0;
  }
  uint32_t Quantidade() const { return m_quantidade; }
  uint32_t Tamanho() const { return m_tamanho; }
  // Record 1 .. Quantidade().
  const uint8_t* operator[](uint32_t numero) const { return m_bytes.data() + (numero - 1) * m_tamanho; }
  // 0 and the record; a number outside the file is past its end, as the engine says.
  int Le(uint32_t numero, const uint8_t** registro) const {
    // Numbers that come out of other records go through here, while operator[] is for loops that
    // already stay within 1 .. Quantidade().
    if (numero == 0 || numero > m_quantidade) return kQVErroFimArquivo;
    *registro = (*this)[numero];
    return 0;
  }

 private:
  uint32_t m_tamanho;
  uint32_t m_quantidade = 0;
  std::vector<uint8_t> m_bytes;
};

// A failed read or write of record `numero` (of the file): the step's line, and the error back.
using FalhaRegistro = std::function<HRESULT(HRESULT erro, uint32_t numero)>;
using FalhaArquivo = std::function<HRESULT(HRESULT erro, const char* arquivo, uint32_t numero)>;

// Opens the old file when it exists ('L', its length) and reads it whole; the open's failure with
// linhaAbrir (one "%s": the name), a read's with falha.
HRESULT LeAntigo(CPPPassoConversao& passo, const CString& arquivo, const char* linhaAbrir, const FalhaRegistro& falha,
                 RegistrosAntigos& registros) {
  // A missing file is a success with no records: the caller's loops from 1 to Quantidade() then do
  // nothing.
  if (!QVExisteArquivo(arquivo)) return S_OK;
  CPPArqEx* antigo = nullptr;
  if (HRESULT hr = passo.AbreAntigo(arquivo, registros.Tamanho(), false, linhaAbrir, &antigo); FAILED(hr)) return hr;
  uint32_t numero = 0;
  if (int erro = registros.Carrega(*antigo, &numero)) return falha(PPErroHResultMotor(erro), numero);
  return S_OK;
}

// The two lists of a converted prefix: the months whose old file existed (it leaves as its history
// copy) and the months without one (the new file is only renamed into place).
struct ListasPrefixo {
  int antigos;
  int novos;
};

// Must be called before the files are opened, since AbreNovo chooses between the two lists. The
// second has no failure line because it removes nothing.
ListasPrefixo Listas(CPPPassoConversao& passo, const char* linhaFalhaRemocao) {
  const int antigos = passo.Lista(CPPPassoConversao::kRemoveArquivosMovimentacao, linhaFalhaRemocao);
  return {antigos, passo.Lista(CPPPassoConversao::kSemRemocao)};
}

// Creates the ".TRA" file of `arquivo` on the list of its case.
HRESULT AbreNovo(CPPPassoConversao& passo, ListasPrefixo listas, const CString& arquivo, uint32_t tamanho,
                 const char* linhaAbrir, CPPArqEx** novo) {
  // The choice depends on the old file still being in place, which holds during the step: the new
  // data goes to a ".TRA" name.
  const int lista = QVExisteArquivo(arquivo) ? listas.antigos : listas.novos;
  return passo.AbreTRA(lista, arquivo, tamanho, linhaAbrir, novo);
}

// One file of a month in a step: its old records and its new file.
struct ArquivoMes {
  // The pointer to the new file is not owned here. PorMes has the step close the files after each
  // month, so an ArquivoMes serves for the work of one month. NomeNovo may be called only after
  // AbreArquivoMes has succeeded.
  explicit ArquivoMes(uint32_t tamanhoAntigo) : antigo(tamanhoAntigo) {}
  CString dat;
  RegistrosAntigos antigo;
  CPPArqEx* novo = nullptr;
  CString NomeNovo() const { return novo->GetFilePath(); }
};

// The month's file of the prefix: the old one read whole, the new one created. A read fails with
// falhaLeitura (the old file's name and the record).
HRESULT AbreArquivoMes(CPPPassoConversao& passo, const CString& prefixo, uint16_t mes, ListasPrefixo listas,
                       uint32_t tamanhoNovo, const char* linhaAbrir, const FalhaArquivo& falhaLeitura,
                       ArquivoMes& arquivo) {
  // The name is set first because the failure function passes it on. The new file is created even
  // when this prefix has no old file for the month, and then starts out empty.
  arquivo.dat = Periodo(passo, prefixo, mes);
  const auto falha = [&](HRESULT erro, uint32_t numero) { return falhaLeitura(erro, arquivo.dat, numero); };
  if (HRESULT hr = LeAntigo(passo, arquivo.dat, linhaAbrir, falha, arquivo.antigo); FAILED(hr)) return hr;
  return AbreNovo(passo, listas, arquivo.dat, tamanhoNovo, linhaAbrir, &arquivo.novo);
}

// Number 0 asks Grava to append, and the number that the record received comes back in *numero. A
// call to Grava with a real number rewrites that record instead, as CompletaProcessos does.
int Acrescenta(CPPArqEx& arquivo, const void* registro, uint32_t* numero) {
  *numero = 0;
  return arquivo.Grava(registro, numero);
}

// ---------------------------------------------------------------------------------------------------
// V01->V02: the processes of the orders completed from their technical sheets; the inputs reshaped

// The technical sheets, with the headers that may be chosen (byte 23 clear) under the product
// position that an order must match: 32-bit values at 0 and 4, 16-bit value at 12, in record order.
struct FichasTecnicas {
  RegistrosAntigos cabecalhos{kTamanhoFichaCabecalho};
  RegistrosAntigos processos{kTamanhoFichaProcesso};
  std::map<std::tuple<uint32_t, uint32_t, uint16_t>, std::vector<uint32_t>> porPosicao;

  // Runs once, after the headers are loaded. The rising loop leaves the numbers under each
  // position in record order, and Escolhe needs that order to settle ties.
  void Indexa() {
    for (uint32_t l = 1; l <= cabecalhos.Quantidade(); ++l) {
      const uint8_t* cabecalho = cabecalhos[l];
      if (cabecalho[23] != 0) continue;
      porPosicao[{PPLeU32(cabecalho, 0), PPLeU32(cabecalho, 4), PPLeU16(cabecalho, 12)}].push_back(l);
    }
  }

  // How many of the order's grade items (16-bit values at 106, 108, 110; 0 is none) the header
  // matches in a row (at 14, 16, 18).
  static int Nivel(const uint8_t* op, const uint8_t* cabecalho) {
    // An order with items 5, 7, 0 against a header with 5, 7, 9 gives 2, as the order's 0 ends the
    // comparison. With items 5, 7, 9 against 5, 8, 9 it gives 1: a later match does not count
    // after a difference.
    int nivel = 0;
    while (nivel < 3) {
      const uint16_t item = PPLeU16(op, 106 + 2 * nivel);
      if (item == 0 || item != PPLeU16(cabecalho, 14 + 2 * nivel)) break;
      ++nivel;
    }
    return nivel;
  }

  // The sheet that a scan of every header in record order chooses: the first that reaches the
  // deepest level found, where the first at level 3 ends the scan; 0 when none matches. The
  // headers of other product positions never match, so only the order's own are looked at.
  uint32_t Escolhe(const uint8_t* op) const {
    // The first two values stand the other way round in an order: its 40 answers to the header's
    // 0, and its 36 to the header's 4.
    const auto encontrados = porPosicao.find({PPLeU32(op, 40), PPLeU32(op, 36), PPLeU16(op, 104)});
    if (encontrados == porPosicao.end()) return 0;
    uint32_t escolhida = 0;
    // Starting below 0 lets a header with no matching grade item be chosen when nothing better
    // follows. Because the comparison is strict, the first of equals stays: levels 0, 2, 2, 1
    // choose the second header.
    int maisFundo = -1;
    for (const uint32_t l : encontrados->second) {
      const int nivel = Nivel(op, cabecalhos[l]);
      if (nivel > maisFundo) {
        escolhida = l;
        maisFundo = nivel;
      }
      if (nivel == 3) break;
    }
    return escolhida;
  }
};

// A company that never kept technical sheets has no files of them: it has no sheet to choose.
HRESULT LeFichasTecnicas(CPPPassoConversao& passo, FichasTecnicas& fichas) {
  const auto falhaCabecalho = [&](HRESULT erro, uint32_t l) {
    return passo.Falha(erro, "Ler ficha técnica - %i"_ansi, static_cast<int>(l));
  };
  const auto falhaProcesso = [&](HRESULT erro, uint32_t numero) {
    return passo.Falha(erro, "Ler processo da ficha - %i", static_cast<int>(numero));
  };
  if (HRESULT hr = LeAntigo(passo, passo.Caminho(CPPNomesArquivos::ArqFichaTecnicaCabecalho()), "Abrir arquivo %s",
                            falhaCabecalho, fichas.cabecalhos);
      FAILED(hr))
    return hr;
  if (HRESULT hr = LeAntigo(passo, passo.Caminho(CPPNomesArquivos::ArqFichaTecnicaProcesso()), "Abrir arquivo %s",
                            falhaProcesso, fichas.processos);
      FAILED(hr))
    return hr;
  // The index covers the headers alone; the processes are reached from a chosen header by record
  // number.
  fichas.Indexa();
  return S_OK;
}

// The 8 bytes at 24..31 of the first process of the sheet whose 32-bit value at 36 is the order
// process's go to its 16..23.
HRESULT CopiaDaFicha(CPPPassoConversao& passo, const FichasTecnicas& fichas, const uint8_t* cabecalho,
                     uint8_t* processo) {
  // The sheet's processes are a run of consecutive records: the first number at 8 and their count
  // at 20.
  const uint32_t primeiro = PPLeU32(cabecalho, 8);
  const uint16_t quantidade = PPLeU16(cabecalho, 20);
  for (uint16_t k = 0; k < quantidade; ++k) {
    const uint32_t numero = primeiro + k;
    const uint8_t* daFicha = nullptr;
    // A run that leaves the file stops the whole conversion; the order is not just skipped.
    if (int erro = fichas.processos.Le(numero, &daFicha))
      return passo.Falha(PPErroHResultMotor(erro), "Ler processo da ficha - %i", static_cast<int>(numero));
    // When no process of the sheet matches, the loop ends without a copy and the order's process
    // keeps its old bytes.
    if (PPLeU32(daFicha, 36) != PPLeU32(processo, 36)) continue;
    std::memcpy(processo + 16, daFicha + 24, 8);
    break;
  }
  return S_OK;
}

// Works in two passes: first all processes are copied to the new file under their old numbers,
// then those of the orders with a matching sheet are rewritten in place. Processes outside the
// second pass are thus already carried over. The order file is opened only for reading and gets no
// new version in this step; if it is missing, the copies are the whole result.
HRESULT CompletaProcessos(CPPPassoConversao& passo, int lista, const FichasTecnicas& fichas, uint16_t mes) {
  const CString arquivoOrdens = Periodo(passo, CPPNomesArquivos::PrefixoOP(), mes);
  const CString arquivoProcessos = Periodo(passo, CPPNomesArquivos::PrefixoOPProcesso(), mes);
  RegistrosAntigos ordens(kTamanhoOP);
  RegistrosAntigos processos(kTamanhoProcessoV2);
  const auto falhaOrdem = [&](HRESULT erro, uint32_t j) {
    return passo.Falha(erro, "Ler OP - %s", static_cast<const char*>(TextoChave(mes, j)));
  };
  const auto falhaProcesso = [&](HRESULT erro, uint32_t numero) {
    return passo.Falha(erro, "Ler processo da OP - %i", static_cast<int>(numero));
  };
  if (HRESULT hr = LeAntigo(passo, arquivoOrdens, "Abrir arquivo %s", falhaOrdem, ordens); FAILED(hr)) return hr;
  if (HRESULT hr = LeAntigo(passo, arquivoProcessos, "Abrir arquivo %s", falhaProcesso, processos); FAILED(hr))
    return hr;
  CPPArqEx* novo = nullptr;
  if (HRESULT hr = passo.AbreTRA(lista, arquivoProcessos, kTamanhoProcessoV2, "Abrir arquivo %s", &novo); FAILED(hr))
    return hr;

  // Appending from 1 in order to an empty file gives each process the number it had, and the
  // rewriting below depends on that.
  for (uint32_t i = 1; i <= processos.Quantidade(); ++i) {
    uint32_t numero;
    if (int erro = Acrescenta(*novo, processos[i], &numero))
      return passo.Falha(PPErroHResultMotor(erro), "Copiar processo de OP - %i", static_cast<int>(i));
  }
  for (uint32_t j = 1; j <= ordens.Quantidade(); ++j) {
    const uint8_t* op = ordens[j];
    // Only orders with byte 159 clear are completed from a sheet; for the others the plain copy
    // stands.
    if (op[159] != 0) continue;
    const uint32_t ficha = fichas.Escolhe(op);
    if (ficha == 0) continue;
    const uint32_t primeiro = PPLeU32(op, 48);
    const uint16_t quantidade = PPLeU16(op, 96);
    for (uint16_t k = 0; k < quantidade; ++k) {
      // Consecutive numbers again: an order with 10 at byte 48 and 3 at byte 96 owns processes 10,
      // 11 and 12.
      const uint32_t p = primeiro + k;
      const uint8_t* antigo = nullptr;
      if (int erro = processos.Le(p, &antigo)) return falhaProcesso(PPErroHResultMotor(erro), p);
      uint8_t processo[kTamanhoProcessoV2];
      // Starts from the old record rather than from what the new file holds by now, so each
      // rewrite is the old process plus the bytes of the sheet.
      std::memcpy(processo, antigo, sizeof processo);
      if (HRESULT hr = CopiaDaFicha(passo, fichas, fichas.cabecalhos[ficha], processo); FAILED(hr)) return hr;
      // A number other than 0 makes Grava replace record p; with 0 the completed process would be
      // added a second time at the end.
      uint32_t numero = p;
      if (int erro = novo->Grava(processo, &numero))
        return passo.Falha(PPErroHResultMotor(erro), "Grava processo - %i", static_cast<int>(p));
    }
  }
  return S_OK;
}

constexpr PPCampoCopiado kCamposInsumoV01[] = {{0, 16, 16}, {16, 16, 16}, {48, 48, 16}, {76, 76, 10}, {94, 94, 6}};

HRESULT ConverteInsumos(CPPPassoConversao& passo, int lista, uint16_t mes) {
  const CString arquivo = Periodo(passo, CPPNomesArquivos::PrefixoOPInsumo(), mes);
  RegistrosAntigos insumos(kTamanhoInsumo);
  const auto falhaInsumo = [&](HRESULT erro, uint32_t i) {
    return passo.Falha(erro, "Ler insumo - %s", static_cast<const char*>(TextoChave(mes, i)));
  };
  if (HRESULT hr = LeAntigo(passo, arquivo, "Abrir arquivo %s", falhaInsumo, insumos); FAILED(hr)) return hr;
  CPPArqEx* novo = nullptr;
  if (HRESULT hr = passo.AbreTRA(lista, arquivo, kTamanhoInsumo, "Abrir arquivo %s", &novo); FAILED(hr)) return hr;
  for (uint32_t i = 1; i <= insumos.Quantidade(); ++i) {
    // The bytes that no row of the table writes, 32..47, 64..75, 86..93 and 100..127, are 0 in the
    // new record, whatever the old one held there.
    uint8_t registro[kTamanhoInsumo] = {};
    PPCopiaCampos(registro, insumos[i], kCamposInsumoV01);
    uint32_t numero;
    if (int erro = Acrescenta(*novo, registro, &numero))
      return passo.Falha(PPErroHResultMotor(erro), "Gravar insumo - %s", static_cast<const char*>(TextoChave(mes, i)));
    // An input must keep its record number, so the first record that lands elsewhere ends the step
    // before any other is written after it.
    if (numero != i)
      return passo.Falha(PPErroHResult(0), "Inconsistência na posição de gravação - %s"_ansi,
                         static_cast<const char*>(TextoChave(mes, i)));
  }
  return S_OK;
}

// Checks for leftovers under its two prefixes alone, as these are the files it creates. The two
// lists are registered without a failure line of their own.
HRESULT ConverteV01_p_V02(CPPAtualizaVersao& conversor, uint16_t usVersao) {
  CPPPassoConversao passo(conversor, usVersao);
  passo.VerificaSobras({CPPNomesArquivos::PrefixoOPInsumo() + "*.TRA", CPPNomesArquivos::PrefixoOPProcesso() + "*.TRA"},
                       "AtualizaV01_p_V02 -> conversão anterior nao terminou com sucesso"_ansi);
  const int processos = passo.Lista(CPPPassoConversao::kRemoveArquivosMovimentacao);
  const int insumos = passo.Lista(CPPPassoConversao::kRemoveArquivosMovimentacao);
  return passo.Executa([&]() -> HRESULT {
    // The sheets belong to no month, so they are loaded once and stay in memory for all of them.
    FichasTecnicas fichas;
    if (HRESULT hr = LeFichasTecnicas(passo, fichas); FAILED(hr)) return hr;
    // The order headers are only read here: a month without processes has nothing to complete.
    if (HRESULT hr = PorMes(passo, {CPPNomesArquivos::PrefixoOPProcesso()},
                            [&](uint16_t mes) { return CompletaProcessos(passo, processos, fichas, mes); });
        FAILED(hr))
      return hr;
    return PorMes(passo, {CPPNomesArquivos::PrefixoOPInsumo()},
                  [&](uint16_t mes) { return ConverteInsumos(passo, insumos, mes); });
  });
}

// ---------------------------------------------------------------------------------------------------
// V02->V03: numeric codes, narrower records, and the reports' own copies of their stock movements

constexpr uint8_t kSituacaoCancelada = 99;
constexpr uint8_t kSituacaoNormal = 1;

// The situation letter of an order (byte 158) or of a process as a code.
uint8_t CodigoSituacao(uint8_t letra) {
  // A letter outside the table, lower case included, becomes 0 and does not stop the conversion.
  switch (letra) {
    case 'C': return kSituacaoCancelada;
    case 'E': return 5;
    case 'F': return 50;
    case 'I': return 2;
    case 'N': return kSituacaoNormal;
    case 'P': return 4;
    case 'R': return 3;
    case 'T': return 49;
    default: return 0;
  }
}

// The letter of an item (byte 78) or of a report (byte 162) as a code.
uint8_t CodigoItemApontamento(uint8_t letra) {
  // Not interchangeable with CodigoSituacao, although letters repeat: "C" is 1 here and 99 there,
  // and "N" is 2 here and 1 there.
  switch (letra) {
    case 'C': return 1;
    case 'N': return 2;
    case 'P': return 3;
    case 'R': return 4;
    default: return 0;
  }
}

// The length stays 256, so one byte changes and all the others are copied as they are.
void RegraOrdemV02(const uint8_t* antigo, uint8_t* novo) {
  std::memcpy(novo, antigo, kTamanhoOP);
  novo[158] = CodigoSituacao(antigo[158]);
}

// 48..55: four 16-bit values.
constexpr PPCampoCopiado kCamposItemV02[] = {{0, 0, 48}, {48, 60, 8}, {57, 79, 1}, {58, 82, 3}};

// The code fills byte 56, the gap between two rows of the table. Bytes 61..89 are written by
// neither and stay 0 in the caller's zeroed record.
void RegraItemV02(const uint8_t* antigo, uint8_t* novo) {
  PPCopiaCampos(novo, antigo, kCamposItemV02);
  novo[56] = CodigoItemApontamento(antigo[78]);
}

constexpr PPCampoCopiado kCamposProcessoV02[] = {{0, 0, 24}, {24, 32, 16}, {40, 68, 14}, {54, 90, 1}, {56, 92, 2}};

// The code at 55 fills the gap between the rows for 54 and 56. Bytes 58..89 have no source in the
// old record and start at 0; V06->V07 later reads fields from that range.
void RegraProcessoV02(const uint8_t* antigo, uint8_t* novo) {
  PPCopiaCampos(novo, antigo, kCamposProcessoV02);
  novo[55] = CodigoSituacao(antigo[91]);
}

// The rows that write 32 and 40 exchange two 8-byte values between the old layout and the new one.
// The old counts at 132 and 134 arrive at 124 and 126 with the row that writes 122.
constexpr PPCampoCopiado kCamposApontamentoV02[] = {
    {0, 0, 32}, {32, 40, 8}, {40, 32, 8}, {48, 48, 12},
    {68, 68, 12}, {88, 88, 34}, {122, 130, 6}, {128, 160, 2}, {131, 163, 6},
};

// The movement copies (60, 64, 80, 84, 137) are set by the report's conversion.
void RegraApontamentoV02(const uint8_t* antigo, uint8_t* novo) {
  PPCopiaCampos(novo, antigo, kCamposApontamentoV02);
  novo[130] = CodigoItemApontamento(antigo[162]);
}

constexpr const char* kAbrirV02 = "AtualizaV02_p_V03 -> abrir arquivo %s";

struct ListasV02 {
  ListasPrefixo ordens;
  ListasPrefixo itens;
  ListasPrefixo processos;
  ListasPrefixo apontamentos;
  ListasPrefixo retornos;
  ListasPrefixo movimentos;
  // A plain list number, as a month cannot have an old file for these and there is no case to
  // choose.
  int lotes;  // new files: there is no old one
};

HRESULT FalhaLeituraV02(CPPPassoConversao& passo, HRESULT erro, const char* arquivo) {
  return passo.Falha(erro, "AtualizaV02_p_V03 -> ler arquivo %s", arquivo);
}

HRESULT FalhaGravacaoV02(CPPPassoConversao& passo, HRESULT erro, const char* arquivo) {
  return passo.Falha(erro, "AtualizaV02_p_V03 -> gravar arquivo %s", arquivo);
}

HRESULT AbreArquivoMesV02(CPPPassoConversao& passo, const CString& prefixo, uint16_t mes, ListasPrefixo listas,
                          uint32_t tamanhoNovo, ArquivoMes& arquivo) {
  // The shared opener also passes the record number, which the lines of this step do not show, so
  // it is dropped here.
  const auto falha = [&](HRESULT erro, const char* nome, uint32_t) { return FalhaLeituraV02(passo, erro, nome); };
  return AbreArquivoMes(passo, prefixo, mes, listas, tamanhoNovo, kAbrirV02, falha, arquivo);
}

HRESULT AcrescentaV02(CPPPassoConversao& passo, const ArquivoMes& arquivo, const uint8_t* registro, uint32_t* numero) {
  if (int erro = Acrescenta(*arquivo.novo, registro, numero))
    return FalhaGravacaoV02(passo, PPErroHResultMotor(erro), arquivo.NomeNovo());
  return S_OK;
}

// Every order header, item and process of the month, in record order; the processes of a cancelled
// order that were normal are cancelled too.
HRESULT ConverteOrdensV02(CPPPassoConversao& passo, const ListasV02& listas, uint16_t mes) {
  // A month enters here if any of the three prefixes has a file in it, and it then gets a new file
  // for all three.
  ArquivoMes ordens(kTamanhoOP);
  ArquivoMes itens(kTamanhoItemV2);
  ArquivoMes processos(kTamanhoProcessoV2);
  if (HRESULT hr = AbreArquivoMesV02(passo, CPPNomesArquivos::PrefixoOP(), mes, listas.ordens, kTamanhoOP, ordens);
      FAILED(hr))
    return hr;
  if (HRESULT hr = AbreArquivoMesV02(passo, CPPNomesArquivos::PrefixoOPItem(), mes, listas.itens, kTamanhoItem, itens);
      FAILED(hr))
    return hr;
  if (HRESULT hr = AbreArquivoMesV02(passo, CPPNomesArquivos::PrefixoOPProcesso(), mes, listas.processos,
                                     kTamanhoProcessoV3, processos);
      FAILED(hr))
    return hr;

  uint32_t numero;
  for (uint32_t j = 1; j <= ordens.antigo.Quantidade(); ++j) {
    uint8_t registro[kTamanhoOP];
    RegraOrdemV02(ordens.antigo[j], registro);
    if (HRESULT hr = AcrescentaV02(passo, ordens, registro, &numero); FAILED(hr)) return hr;
  }
  for (uint32_t i = 1; i <= itens.antigo.Quantidade(); ++i) {
    uint8_t registro[kTamanhoItem] = {};
    RegraItemV02(itens.antigo[i], registro);
    if (HRESULT hr = AcrescentaV02(passo, itens, registro, &numero); FAILED(hr)) return hr;
  }

  const uint32_t quantidade = processos.antigo.Quantidade();
  // The new processes are built in memory before any is written, because the orders may change any
  // of them afterwards. Each starts as zeros, as its rule requires.
  std::vector<uint8_t> novos(static_cast<size_t>(quantidade) * kTamanhoProcessoV3, 0);
  for (uint32_t p = 1; p <= quantidade; ++p)
    RegraProcessoV02(processos.antigo[p], novos.data() + (p - 1) * kTamanhoProcessoV3);
  for (uint32_t j = 1; j <= ordens.antigo.Quantidade(); ++j) {
    const uint8_t* op = ordens.antigo[j];
    // Tests the code of the old letter, the same value that the new header has just received.
    if (CodigoSituacao(op[158]) != kSituacaoCancelada) continue;
    for (uint16_t k = 0; k < PPLeU16(op, 96); ++k) {
      const uint32_t p = PPLeU32(op, 48) + k;
      // A process number outside the file is an error of the step, as an index made from it would
      // leave the vector.
      if (p == 0 || p > quantidade)
        return FalhaLeituraV02(passo, PPErroHResultMotor(kQVErroFimArquivo), processos.NomeNovo());
      uint8_t* processo = novos.data() + (p - 1) * kTamanhoProcessoV3;
      // Processes in any other situation keep it: in a cancelled order the codes 1, 50 and 2
      // become 99, 50 and 2.
      if (processo[55] == kSituacaoNormal) processo[55] = kSituacaoCancelada;
    }
  }
  for (uint32_t p = 1; p <= quantidade; ++p) {
    if (HRESULT hr = AcrescentaV02(passo, processos, novos.data() + (p - 1) * kTamanhoProcessoV3, &numero); FAILED(hr))
      return hr;
  }
  return S_OK;
}

// The "PPME" record of a movement that the inventory server gives, and the "PPLT" record of its batch.
constexpr PPCampoCopiado kCamposMovimentoV3[] = {
    {0, offsetof(_REG_ES_MOVIMENTOPS, vQuantidade), 8},
    {16, offsetof(_REG_ES_MOVIMENTOPS, lPonteiroLote), 4},
    {20, offsetof(_REG_ES_MOVIMENTOPS, lPonteiroForLote), 4},
    {24, offsetof(_REG_ES_MOVIMENTOPS, lPonteiroForEPTETPE), 4},
    {28, offsetof(_REG_ES_MOVIMENTOPS, lPonteiroCliEPTETPE), 4},
    {36, offsetof(_REG_ES_MOVIMENTOPS, regPosicaoProduto), sizeof(_REG_POSICAO_PRODUTOPS)},
    {46, offsetof(_REG_ES_MOVIMENTOPS, iPonteiroFilial), 2},
    {48, offsetof(_REG_ES_MOVIMENTOPS, iDataMovimento), 2},
    {50, offsetof(_REG_ES_MOVIMENTOPS, iHoraMovimento), 2},
    {52, offsetof(_REG_ES_MOVIMENTOPS, cTipoEstoqueArmazenagem), 1},
    {53, offsetof(_REG_ES_MOVIMENTOPS, cTipoProducao), 1},
    {76, offsetof(_REG_ES_MOVIMENTOPS, lPonteiroVolume), 4},
};

// The first 20 bytes of the batch record belong to the batch number, which CopiaLote writes as
// text, so the table starts at 20.
constexpr PPCampoCopiado kCamposLoteV3[] = {
    {20, offsetof(_REG_ES_LOTEPS, iDataFabricacao), 2},
    {22, offsetof(_REG_ES_LOTEPS, iDataValidade), 2},
    {24, offsetof(_REG_ES_LOTEPS, iNumeroDias), 2},
};

// The month's report files in V02->V03, and the inventory server that the movements come from.
struct ApontamentosV02 {
  // Keeps the files of one month together so that the conversions of reports, returns, movements
  // and batches can call each other. ConverteApontamento is the entry; it reaches the rest through
  // the numbers in the old report.
  CPPPassoConversao& passo;
  IQVES_Movimento& servidor;
  ArquivoMes apontamentos{kTamanhoApontamentoV2};
  ArquivoMes retornos{kTamanhoRetornoV2};
  ArquivoMes movimentos{kTamanhoMovimentoV2};
  CPPArqEx* lotes = nullptr;

  // The movement that the month's old "PPME" record `indice` names, copied.
  HRESULT CopiaMovimentoDoArquivo(uint32_t indice, const char* linhaFalha, uint32_t* numero) {
    const uint8_t* registro = nullptr;
    // Old movement records are 4 bytes long and hold just a key to the inventory server's
    // movement, so reaching the data takes two steps: this record, then the server.
    if (int erro = movimentos.antigo.Le(indice, &registro))
      return FalhaLeituraV02(passo, PPErroHResultMotor(erro), movimentos.dat);
    // CopiaMovimento has already given its own line; this adds what the movement was for. The text
    // goes through "%s" so that it is not taken as a format.
    if (HRESULT hr = CopiaMovimento(PPLeU32(registro, 0), numero); FAILED(hr)) return passo.Falha(hr, "%s", linhaFalha);
    return S_OK;
  }

  // Reads the movement of the key from the server and appends its "PPME" record (with its "PPLT"
  // record when it has a batch); *numero: the "PPME" record.
  HRESULT CopiaMovimento(uint32_t chave, uint32_t* numero) {
    _REG_ES_MOVIMENTOPS movimento;
    // Zeros first, so that a field the server does not fill is read as 0 and not as leftover
    // memory.
    std::memset(&movimento, 0, sizeof movimento);
    if (HRESULT hr = servidor.LeMovimento(chave, &movimento); FAILED(hr))
      return passo.Falha(hr, "AtualizaV02_p_V03 -> ler movimento %s",
                         static_cast<const char*>(QVChaveParaTexto(chave)));
    // Accounting entries, composition and references are not carried.
    LiberaRegistroMovimentoES(&movimento, 0);
    // The bytes are taken after the release, and what is read from them below is plain numbers and
    // the batch's text, which lies inside the record itself.
    uint8_t lido[sizeof movimento];
    std::memcpy(lido, &movimento, sizeof lido);

    uint8_t registro[kTamanhoMovimentoV3] = {};
    PPCopiaCampos(registro, lido, kCamposMovimentoV3);
    PPPoeU32(registro, 8, chave);
    // A 16-bit value in the server's record and 32 bits wide here, so it is widened by itself; a
    // row of the table would copy its bytes without filling the rest.
    PPPoeU32(registro, 32, PPLeU16(lido, offsetof(_REG_ES_MOVIMENTOPS, iPonteiroLocalArmazenagem)));
    registro[54] = 1;

    // The batch is appended first, since the movement stores the number that it receives. A
    // movement without a batch keeps 0 at 12.
    if (I32(lido, offsetof(_REG_ES_MOVIMENTOPS, lPonteiroLote)) > 0) {
      uint32_t numeroLote;
      if (HRESULT hr = CopiaLote(lido + offsetof(_REG_ES_MOVIMENTOPS, regLotePS), &numeroLote); FAILED(hr)) return hr;
      PPPoeU32(registro, 12, numeroLote);
    }
    if (int erro = Acrescenta(*movimentos.novo, registro, numero))
      return passo.Falha(PPErroHResultMotor(erro), "AtualizaV02_p_V03 -> grava movimento da produção"_ansi);
    return S_OK;
  }

  HRESULT CopiaLote(const uint8_t* lote, uint32_t* numero) {
    const char* texto = reinterpret_cast<const char*>(lote + offsetof(_REG_ES_LOTEPS, cNumeroLote));
    // The length is limited to the field, so a batch number that fills it without a terminator is
    // still read correctly.
    const CString numeroLote(texto, static_cast<int>(strnlen(texto, sizeof(_REG_ES_LOTEPS::cNumeroLote))));
    uint8_t registro[kTamanhoLoteV3] = {};
    PPCopiaTextoN(reinterpret_cast<char*>(registro), 20, numeroLote);
    PPCopiaCampos(registro, lote, kCamposLoteV3);
    if (int erro = Acrescenta(*lotes, registro, numero))
      return passo.Falha(PPErroHResultMotor(erro), "AtualizaV02_p_V03 -> grava lote movimento da produção"_ansi);
    return S_OK;
  }

  // A return from outsourced processing with the copies of its movements; *numero: the new record.
  HRESULT ConverteRetorno(uint32_t indice, uint32_t* numero) {
    const uint8_t* antigo = nullptr;
    if (int erro = retornos.antigo.Le(indice, &antigo))
      return FalhaLeituraV02(passo, PPErroHResultMotor(erro), retornos.dat);
    uint8_t registro[kTamanhoRetornoV2] = {};
    // Stops before the movement number at 24, which refers to the old file. It is replaced below
    // by the number of the first copy, or stays 0 when the return names no movement.
    std::memcpy(registro, antigo, 24);
    // Each pass appends one movement and nothing else to that file, so the copies are consecutive
    // and the first number with the unchanged count describes them all. If old records 7 and 8
    // become 3 and 4, the return keeps count 2 and gets 3.
    for (uint16_t m = 0; m < PPLeU16(antigo, 22); ++m) {
      uint32_t copia;
      if (HRESULT hr = CopiaMovimentoDoArquivo(
              PPLeU32(antigo, 24) + m, "AtualizaV02_p_V03 -> gravar movimento de baixa - ret. ind. externa", &copia);
          FAILED(hr))
        return hr;
      if (m == 0) PPPoeU32(registro, 24, copia);
    }
    return AcrescentaV02(passo, retornos, registro, numero);
  }

  // Copies what the report refers to before the report itself, because the new numbers go into its
  // record. Each kind of reference follows the same pattern: the field is still 0 after the rule
  // and is filled only when something was copied.
  HRESULT ConverteApontamento(uint32_t i) {
    const uint8_t* antigo = apontamentos.antigo[i];
    uint8_t registro[kTamanhoApontamentoV3] = {};
    RegraApontamentoV02(antigo, registro);
    uint32_t numero;
    // The movements of this run must be appended without any other in between, as the new report
    // keeps just the first number. That is why the single movements at 64 and 60 are handled after
    // the loop.
    for (uint16_t l = 0; l < PPLeU16(antigo, 132); ++l) {
      if (HRESULT hr = CopiaMovimentoDoArquivo(PPLeU32(antigo, 80) + l,
                                               "AtualizaV02_p_V03 -> gravar movimento de baixa", &numero);
          FAILED(hr))
        return hr;
      if (l == 0) PPPoeU32(registro, 80, numero);
    }
    // Unlike 80, the fields at 64 and 60 hold the server's key itself, so the old movement file is
    // not consulted for them. The value is replaced by a record number in the new movement file.
    if (const uint32_t refugo = PPLeU32(antigo, 64); refugo > 0) {
      if (HRESULT hr = CopiaMovimento(refugo, &numero); FAILED(hr))
        return passo.Falha(hr, "AtualizaV02_p_V03 -> gravar movimento de entrada de refugo %s",
                           static_cast<const char*>(QVChaveParaTexto(refugo)));
      PPPoeU32(registro, 64, numero);
    }
    if (const uint32_t entrada = PPLeU32(antigo, 60); entrada > 0) {
      // Marks a report that has an entry movement. The rule's last row ends at 136, so the byte is
      // 0 for the others.
      registro[137] = 1;
      if (HRESULT hr = CopiaMovimento(entrada, &numero); FAILED(hr))
        return passo.Falha(hr, "AtualizaV02_p_V03 -> gravar movimento de entrada %s",
                           static_cast<const char*>(QVChaveParaTexto(entrada)));
      PPPoeU32(registro, 60, numero);
    }
    // The returns also form a run: their movements go to another file, so nothing comes between
    // the return records.
    for (uint16_t r = 0; r < PPLeU16(antigo, 134); ++r) {
      if (HRESULT hr = ConverteRetorno(PPLeU32(antigo, 84) + r, &numero); FAILED(hr)) return hr;
      if (r == 0) PPPoeU32(registro, 84, numero);
    }
    // Each old report gives one new record, in the old order, so the reports keep their numbers
    // and the returned one is not needed.
    return AcrescentaV02(passo, apontamentos, registro, &numero);
  }
};

// The month's reports, each with its returns from outsourced processing and the copies of the
// movements that they name; movements and returns that no report names are not carried.
HRESULT ConverteApontamentosV02(CPPPassoConversao& passo, const ListasV02& listas, IQVES_Movimento& servidor,
                                uint16_t mes) {
  // The three old files are read whole before the first report is converted, since a report may
  // name any record of the other two.
  ApontamentosV02 mesV02{passo, servidor};
  if (HRESULT hr = AbreArquivoMesV02(passo, CPPNomesArquivos::PrefixoApontamento(), mes, listas.apontamentos,
                                     kTamanhoApontamentoV3, mesV02.apontamentos);
      FAILED(hr))
    return hr;
  if (HRESULT hr = AbreArquivoMesV02(passo, CPPNomesArquivos::PrefixoRetornoIndExterna(), mes, listas.retornos,
                                     kTamanhoRetornoV2, mesV02.retornos);
      FAILED(hr))
    return hr;
  if (HRESULT hr = AbreArquivoMesV02(passo, CPPNomesArquivos::PrefixoMovtoApontamento(), mes, listas.movimentos,
                                     kTamanhoMovimentoV3, mesV02.movimentos);
      FAILED(hr))
    return hr;
  // Goes straight to AbreTRA, as there is no old batch file to read.
  if (HRESULT hr = passo.AbreTRA(listas.lotes, Periodo(passo, CPPNomesArquivos::PrefixoLoteMovimento(), mes),
                                 kTamanhoLoteV3, kAbrirV02, &mesV02.lotes);
      FAILED(hr))
    return hr;
  for (uint32_t i = 1; i <= mesV02.apontamentos.antigo.Quantidade(); ++i) {
    if (HRESULT hr = mesV02.ConverteApontamento(i); FAILED(hr)) return hr;
  }
  return S_OK;
}

// The movements server, created and initialised for the company, released when the step ends.
HRESULT CriaServidorMovimentos(CPPAtualizaVersao& conversor, CPPPassoConversao& passo,
                               CQVComPtr<IQVES_Movimento, IID_IQVES_Movimento>& servidor) {
  // On failure nothing needs undoing by hand: the smart pointer belongs to the caller and releases
  // what it holds when it goes out of scope.
  if (HRESULT hr = servidor.CreateInstance(CLSID_QVES_Movimento, nullptr, kQVContextoServidor,
                                           kQVCriaRegistraEvento | kQVCriaRetentaIndisponivel);
      FAILED(hr))
    return passo.Falha(hr, "AtualizaV02_p_V03 -> instanciar servidor de movimentos do ES");
  const CString& empresa = conversor.GetEmpresa();
  // Converted by explicit length, so the result does not depend on a terminator.
  const std::u16string texto = WideFromAnsi(std::string_view(empresa, static_cast<size_t>(empresa.GetLength())));
  const BSTR bsEmpresa = SysAllocStringLen(texto.data(), static_cast<UINT>(texto.size()));
  if (!bsEmpresa) return passo.Falha(E_OUTOFMEMORY, "AtualizaV02_p_V03 -> iniciar servidor de movimentos");
  const HRESULT hr = servidor->Inicializa(bsEmpresa, conversor.GetUsuario(), 0, kESModuloProducao);
  // Freed before the result is looked at, so that success and failure both pass through the
  // release.
  SysFreeString(bsEmpresa);
  if (FAILED(hr)) return passo.Falha(hr, "AtualizaV02_p_V03 -> iniciar servidor de movimentos");
  return S_OK;
}

HRESULT ConverteV02_p_V03(CPPAtualizaVersao& conversor, uint16_t usVersao) {
  CPPPassoConversao passo(conversor, usVersao);
  // The batch prefix is included although it has no old files: a run that was broken off can have
  // left its ".TRA" files too.
  std::vector<CString> sobras;
  for (const CString& prefixo :
       {CPPNomesArquivos::PrefixoOP(), CPPNomesArquivos::PrefixoOPItem(), CPPNomesArquivos::PrefixoOPProcesso(),
        CPPNomesArquivos::PrefixoApontamento(), CPPNomesArquivos::PrefixoRetornoIndExterna(),
        CPPNomesArquivos::PrefixoMovtoApontamento(), CPPNomesArquivos::PrefixoLoteMovimento()})
    sobras.push_back(prefixo + "*.TRA");
  passo.VerificaSobras(sobras, "AtualizaV02_p_V03 -> conversão anterior não terminou com sucesso"_ansi);
  // The members have no default values, so each one must get its list here, before the work inside
  // Executa uses it.
  ListasV02 listas;
  listas.ordens = Listas(passo, "AtualizaV02_p_V03 -> RemoveArquivosMovimentacao(aArquivosOP_V2, usVersaoAtual)");
  listas.itens = Listas(passo, "AtualizaV02_p_V03 -> RemoveArquivosMovimentacao(aArquivosItem_V2, usVersaoAtual)");
  listas.processos =
      Listas(passo, "AtualizaV02_p_V03 -> RemoveArquivosMovimentacao(aArquivosProcesso_V2, usVersaoAtual)");
  listas.apontamentos =
      Listas(passo, "AtualizaV02_p_V03 -> RemoveArquivosMovimentacao(aArquivosApontamento_V2, usVersaoAtual)");
  listas.retornos =
      Listas(passo, "AtualizaV02_p_V03 -> RemoveArquivosMovimentacao(aArquivosRetIndExterna_V2, usVersaoAtual)");
  listas.movimentos =
      Listas(passo, "AtualizaV02_p_V03 -> RemoveArquivosMovimentacao(aArquivosMovtoApontamento_V2, usVersaoAtual)");
  listas.lotes = passo.Lista(CPPPassoConversao::kSemRemocao);
  return passo.Executa([&]() -> HRESULT {
    // Before any file is opened: without the movements no report can be converted.
    CQVComPtr<IQVES_Movimento, IID_IQVES_Movimento> servidor;
    if (HRESULT hr = CriaServidorMovimentos(conversor, passo, servidor); FAILED(hr)) return hr;
    if (HRESULT hr = PorMes(
            passo,
            {CPPNomesArquivos::PrefixoOP(), CPPNomesArquivos::PrefixoOPItem(), CPPNomesArquivos::PrefixoOPProcesso()},
            [&](uint16_t mes) { return ConverteOrdensV02(passo, listas, mes); });
        FAILED(hr))
      return hr;
    // Months are gathered from returns and movements as well as from reports. A month with only
    // those still gets its new files, empty of returns and movements, since no report names them.
    return PorMes(passo,
                  {CPPNomesArquivos::PrefixoApontamento(), CPPNomesArquivos::PrefixoRetornoIndExterna(),
                   CPPNomesArquivos::PrefixoMovtoApontamento()},
                  [&](uint16_t mes) { return ConverteApontamentosV02(passo, listas, *servidor.GetInterface(), mes); });
  });
}

// ---------------------------------------------------------------------------------------------------
// V03->V04, V04->V05, V07->V08, V08->V09: one new record of each old one

// The batch number is a text cut at its terminator.
void RegraLoteV03(const uint8_t* antigo, uint8_t* novo) {
  const char* texto = reinterpret_cast<const char*>(antigo);
  // What follows the terminator is left behind: a field with "AB", a terminator and other bytes
  // gives 2 bytes of text and zeros up to 55. The text area grows from 20 to 56 bytes, so the six
  // bytes that followed it move from 20 to 56.
  std::memcpy(novo, antigo, strnlen(texto, 20));
  std::memcpy(novo + 56, antigo + 20, 6);
}

// Old bytes 138..149 are in no row and are dropped. New bytes from 158 to the end at 187 have no
// source and start at 0.
constexpr PPCampoCopiado kCamposApontamentoV04[] = {
    {0, 0, 100}, {100, 150, 4}, {104, 154, 4}, {108, 160, 4}, {112, 166, 4}, {116, 100, 4},
    {120, 104, 4}, {124, 108, 20}, {144, 158, 2}, {146, 164, 2}, {148, 128, 10},
};

void RegraApontamentoV04(const uint8_t* antigo, uint8_t* novo) { PPCopiaCampos(novo, antigo, kCamposApontamentoV04); }

// New bytes 8..15, 20..27 and 44..63 have no source and start at 0. V05->V06 later looks at 56 and
// 60 to decide whether a return has a time record.
constexpr PPCampoCopiado kCamposRetornoV04[] = {{0, 0, 8}, {16, 8, 4}, {28, 24, 4}, {32, 12, 12}};

void RegraRetornoV04(const uint8_t* antigo, uint8_t* novo) { PPCopiaCampos(novo, antigo, kCamposRetornoV04); }

// The order's links move with this table: the first process number goes from 48 to 60, the count
// of processes from 96 to 108, and the situation code from 158 to 170. Code that reads orders by
// offset must therefore know on which side of version 8 it stands.
constexpr PPCampoCopiado kCamposOrdemV07[] = {
    {0, 0, 32}, {32, 244, 4}, {36, 248, 4}, {40, 252, 4}, {44, 32, 40}, {108, 96, 46}, {170, 158, 9},
};

void RegraOrdemV07(const uint8_t* antigo, uint8_t* novo) { PPCopiaCampos(novo, antigo, kCamposOrdemV07); }

void RegraOrdemV08(const uint8_t* antigo, uint8_t* novo) {
  std::memcpy(novo, antigo, kTamanhoOP);
  // Byte 182 lies beyond the last one that RegraOrdemV07 writes, 178, so an order that has just
  // come through that step has 0 here.
  novo[182] = 'P';
}

void RegraItemV08(const uint8_t* antigo, uint8_t* novo) {
  std::memcpy(novo, antigo, kTamanhoItem);
  // Byte 62 was left at 0 when V02->V03 narrowed the items, as no row of that table reaches it.
  novo[62] = 'P';
}

// A prefix of these steps: its old and new lengths, its rule, the line of its list's removal.
struct RegraPrefixo {
  CString prefixo;
  uint32_t tamanhoAntigo;
  uint32_t tamanhoNovo;
  // Gets a zeroed record of tamanhoNovo bytes, so a rule may write just the bytes it has a source
  // for.
  void (*regra)(const uint8_t* antigo, uint8_t* novo);
  const char* linhaFalhaRemocao;
};

// The lines of these steps are their own name followed by the texts below. V07->V08 names the record
// in its read and write lines and checks that each order lands at the record number it had.
struct PassoRegistroARegistro {
  const char* nome;
  // Decides two things together: the form of the read and write lines, and whether a shifted
  // record number ends the step.
  bool bPosicao;
  std::vector<RegraPrefixo> prefixos;
};

struct LinhasRegistroARegistro {
  // The lines are formats whose arguments depend on bPosicao: the write line takes a name and a
  // number when it is set, and the name alone when it is not. The read line takes both in either
  // case. Whoever changes a text here must change the call in ConvertePeriodo with it.
  explicit LinhasRegistroARegistro(const PassoRegistroARegistro& descricao)
      : sobras(CString(descricao.nome) + " -> conversão anterior não terminou com sucesso"_ansi),
        abrir(CString(descricao.nome) + " -> abrir arquivo %s"),
        ler(CString(descricao.nome) +
            (descricao.bPosicao ? " -> abrir arquivo %s posicao %i" : " -> ler arquivo %s em %i")),
        gravar(CString(descricao.nome) +
               (descricao.bPosicao ? " -> gravar arquivo %s posicao %i" : " -> gravar arquivo %s")),
        posicao(CString(descricao.nome) + " -> Inconsistência na gravação. OP origem (%s) - OP destino (%s)"_ansi) {}
  CString sobras;
  CString abrir;
  CString ler;
  CString gravar;
  CString posicao;
};

HRESULT ConvertePeriodo(CPPPassoConversao& passo, const PassoRegistroARegistro& descricao,
                        const LinhasRegistroARegistro& linhas, const RegraPrefixo& regra, int lista,
                        const CString& arquivo, uint16_t mes) {
  // The caller has checked that the file exists, so an empty set of records here means a file
  // without records, and the new file is then empty too.
  RegistrosAntigos antigo(regra.tamanhoAntigo);
  const auto falha = [&](HRESULT erro, uint32_t i) {
    return passo.Falha(erro, linhas.ler, static_cast<const char*>(arquivo), static_cast<int>(i));
  };
  if (HRESULT hr = LeAntigo(passo, arquivo, linhas.abrir, falha, antigo); FAILED(hr)) return hr;
  CPPArqEx* novo = nullptr;
  if (HRESULT hr = passo.AbreTRA(lista, arquivo, regra.tamanhoNovo, linhas.abrir, &novo); FAILED(hr)) return hr;
  const CString nomeNovo = novo->GetFilePath();
  std::vector<uint8_t> registro(regra.tamanhoNovo);
  for (uint32_t i = 1; i <= antigo.Quantidade(); ++i) {
    // One buffer serves all records, so it is cleared each time; otherwise the bytes that a rule
    // does not write would keep the values of the record before.
    std::fill(registro.begin(), registro.end(), 0);
    regra.regra(antigo[i], registro.data());
    uint32_t numero;
    if (int erro = Acrescenta(*novo, registro.data(), &numero)) {
      // Two calls, because the write line has one or two places to fill and the arguments must
      // match it.
      return descricao.bPosicao
                 ? passo.Falha(PPErroHResultMotor(erro), linhas.gravar, static_cast<const char*>(nomeNovo),
                               static_cast<int>(i))
                 : passo.Falha(PPErroHResultMotor(erro), linhas.gravar, static_cast<const char*>(nomeNovo));
    }
    // Other records refer to an order by its number, as the reports do at byte 68 in V06->V07. An
    // order 5 that landed at 6 would hand its reports to another order, so the step ends.
    if (descricao.bPosicao && numero != i)
      return passo.Falha(kPPErroPasso, linhas.posicao, static_cast<const char*>(TextoChave(mes, i)),
                         static_cast<const char*>(TextoChave(mes, numero)));
  }
  return S_OK;
}

// For each month and prefix whose old file exists: every record through the prefix's rule, appended.
HRESULT ConverteRegistroARegistro(CPPAtualizaVersao& conversor, uint16_t usVersao,
                                  const PassoRegistroARegistro& descricao) {
  CPPPassoConversao passo(conversor, usVersao);
  const LinhasRegistroARegistro linhas(descricao);
  passo.VerificaSobras({"*.TRA"}, linhas.sobras);
  std::vector<int> listas;
  std::vector<CString> prefixos;
  for (const RegraPrefixo& regra : descricao.prefixos) {
    // Lists, prefixes and rules share one index, so both vectors are filled in the order of the
    // description.
    listas.push_back(passo.Lista(CPPPassoConversao::kRemoveArquivosMovimentacao, regra.linhaFalhaRemocao));
    prefixos.push_back(regra.prefixo);
  }
  return passo.Executa([&]() -> HRESULT {
    return PorMes(passo, prefixos, [&](uint16_t mes) -> HRESULT {
      for (size_t k = 0; k < descricao.prefixos.size(); ++k) {
        const CString arquivo = Periodo(passo, prefixos[k], mes);
        // The month may come from another prefix of the step. Nothing is created for the one
        // without a file, unlike in AbreArquivoMes.
        if (!QVExisteArquivo(arquivo)) continue;
        if (HRESULT hr = ConvertePeriodo(passo, descricao, linhas, descricao.prefixos[k], listas[k], arquivo, mes);
            FAILED(hr))
          return hr;
      }
      return S_OK;
    });
  });
}

// Changes the batches alone: 26 bytes become 62 to make room for a longer batch number.
HRESULT ConverteV03_p_V04(CPPAtualizaVersao& conversor, uint16_t usVersao) {
  return ConverteRegistroARegistro(
      conversor, usVersao,
      {"AtualizaV03_p_V04",
       false,
       {{CPPNomesArquivos::PrefixoLoteMovimento(), kTamanhoLoteV3, kTamanhoLoteV4, &RegraLoteV03,
         "AtualizaV03_p_V04 -> RemoveArquivos(aArqsLoteMovimento_V03, usVersaoAtual)"}}});
}

// Widens the reports from 170 to 188 bytes and the returns from 32 to 64. Neither rule needs the
// other's records, so the two files of a month are converted one after the other.
HRESULT ConverteV04_p_V05(CPPAtualizaVersao& conversor, uint16_t usVersao) {
  return ConverteRegistroARegistro(
      conversor, usVersao,
      {"AtualizaV04_p_V05",
       false,
       {{CPPNomesArquivos::PrefixoApontamento(), kTamanhoApontamentoV3, kTamanhoApontamentoV5, &RegraApontamentoV04,
         "AtualizaV04_p_V05 -> RemoveArquivos(aArqApontamento_V04, usVersaoAtual)"},
        {CPPNomesArquivos::PrefixoRetornoIndExterna(), kTamanhoRetornoV2, kTamanhoRetornoV5, &RegraRetornoV04,
         "AtualizaV04_p_V05 -> RemoveArquivos(aArqRetornoIndExterna_V04, usVersaoAtual)"}}});
}

// Rearranges the orders within the same 256 bytes, with the position check on.
HRESULT ConverteV07_p_V08(CPPAtualizaVersao& conversor, uint16_t usVersao) {
  return ConverteRegistroARegistro(conversor, usVersao,
                                   {"AtualizaV07_p_V08",
                                    true,
                                    {{CPPNomesArquivos::PrefixoOP(), kTamanhoOP, kTamanhoOP, &RegraOrdemV07,
                                      "AtualizaV07_p_V08 -> RemoveArquivosMovimentacao(aArqOP_V07, usVersaoAtual)"}}});
}

// Both files keep their lengths; each record just gets its mark, so orders and items can be
// converted independently.
HRESULT ConverteV08_p_V09(CPPAtualizaVersao& conversor, uint16_t usVersao) {
  return ConverteRegistroARegistro(conversor, usVersao,
                                   {"AtualizaV08_p_V09",
                                    false,
                                    {{CPPNomesArquivos::PrefixoOP(), kTamanhoOP, kTamanhoOP, &RegraOrdemV08,
                                      "AtualizaV08_p_V09 -> RemoveArquivos(aArqOP_V08, usVersaoAtual)"},
                                     {CPPNomesArquivos::PrefixoOPItem(), kTamanhoItem, kTamanhoItem, &RegraItemV08,
                                      "AtualizaV08_p_V09 -> RemoveArquivos(aArqItem_V08, usVersaoAtual)"}}});
}

// ---------------------------------------------------------------------------------------------------
// V05->V06: the returns from outsourced processing widened, with their time records

constexpr PPCampoCopiado kCamposRetornoV05[] = {{0, 0, 24}, {28, 24, 4}, {32, 28, 4}, {48, 32, 12}, {66, 44, 3}};

// Splits a return in up to three records: the widened return, a time record and a key record. They
// are chained by number, the return naming the time record and the time record naming the key
// record, so they are appended from the far end of the chain backwards.
HRESULT ConverteRetornosV05(CPPPassoConversao& passo, ListasPrefixo listaRetornos, int listaTempos, int listaChaves,
                            uint16_t mes) {
  const auto falhaLeitura = [&](HRESULT erro, const char* arquivo, uint32_t i) {
    return passo.Falha(erro, "AtualizaV05_p_V06 -> ler arquivo %s em %i", arquivo, static_cast<int>(i));
  };
  const auto falhaGravacao = [&](HRESULT erro, CPPArqEx& arquivo, uint32_t i) {
    return passo.Falha(erro, "AtualizaV05_p_V06 -> gravar arquivo %s em %i",
                       static_cast<const char*>(arquivo.GetFilePath()), static_cast<int>(i));
  };
  const char* abrir = "AtualizaV05_p_V06 -> abrir arquivo %s";
  ArquivoMes retornos(kTamanhoRetornoV5);
  CPPArqEx* tempos = nullptr;
  CPPArqEx* chaves = nullptr;
  if (HRESULT hr = AbreArquivoMes(passo, CPPNomesArquivos::PrefixoRetornoIndExterna(), mes, listaRetornos,
                                  kTamanhoRetornoV6, abrir, falhaLeitura, retornos);
      FAILED(hr))
    return hr;
  // Created for every month that has returns, even when none of them leads to a time record; the
  // file is then empty.
  if (HRESULT hr =
          passo.AbreTRA(listaTempos, Periodo(passo, CPPNomesArquivos::PrefixoOPTI(), mes), kTamanhoTI, abrir, &tempos);
      FAILED(hr))
    return hr;
  if (HRESULT hr =
          passo.AbreTRA(listaChaves, Periodo(passo, CPPNomesArquivos::PrefixoOPTA(), mes), kTamanhoTA, abrir, &chaves);
      FAILED(hr))
    return hr;

  for (uint32_t i = 1; i <= retornos.antigo.Quantidade(); ++i) {
    const uint8_t* antigo = retornos.antigo[i];
    uint8_t registro[kTamanhoRetornoV6] = {};
    PPCopiaCampos(registro, antigo, kCamposRetornoV05);
    uint32_t numero;
    // With both values 0 the return has no time record, and its bytes 36 and 60 stay 0. This is
    // the state that V04->V05 leaves in the returns it writes.
    if (PPLeU32(antigo, 56) != 0 || PPLeU32(antigo, 60) != 0) {
      uint8_t chave[kTamanhoTA];
      // The old return holds a bare record number at 60; the key joins it with the month of this
      // file.
      PPPoeU32(chave, 0, QVMontaChave(mes, PPLeU32(antigo, 60)));
      uint32_t numeroChave;
      if (int erro = Acrescenta(*chaves, chave, &numeroChave))
        return falhaGravacao(PPErroHResultMotor(erro), *chaves, i);
      uint8_t tempo[kTamanhoTI] = {};
      uint64_t total, desconto;
      std::memcpy(&total, antigo, sizeof total);
      std::memcpy(&desconto, antigo + 8, sizeof desconto);
      // Unsigned subtraction keeps the right bits when the second value is the larger: 30 less 100
      // wraps round and is stored as the same eight bytes as a signed -70.
      const uint64_t diferenca = total - desconto;
      std::memcpy(tempo, &diferenca, sizeof diferenca);
      std::memcpy(tempo + 16, antigo + 56, 4);
      PPPoeU32(tempo, 20, numeroChave);
      PPPoeU16(tempo, 28, 1);
      if (int erro = Acrescenta(*tempos, tempo, &numero)) return falhaGravacao(PPErroHResultMotor(erro), *tempos, i);
      // One time record at most for each return, so its number is stored at 36 and a 1 at 60. No
      // row of the table writes either place.
      PPPoeU32(registro, 36, numero);
      PPPoeU16(registro, 60, 1);
    }
    if (int erro = Acrescenta(*retornos.novo, registro, &numero))
      return falhaGravacao(PPErroHResultMotor(erro), *retornos.novo, i);
  }
  return S_OK;
}

HRESULT ConverteV05_p_V06(CPPAtualizaVersao& conversor, uint16_t usVersao) {
  CPPPassoConversao passo(conversor, usVersao);
  passo.VerificaSobras({"*.TRA"}, "AtualizaV05_p_V06 -> conversão anterior não terminou com sucesso"_ansi);
  const ListasPrefixo retornos =
      Listas(passo, "AtualizaV05_p_V06 -> RemoveArquivosMovimentacao(aArqRetornoIndExterna_V05, usVersaoAtual)");
  // Files that the step creates: there is no old one.
  const int tempos = passo.Lista(CPPPassoConversao::kSemRemocao);
  const int chaves = passo.Lista(CPPPassoConversao::kSemRemocao);
  return passo.Executa([&]() -> HRESULT {
    // The months come from the returns alone, as the other two files do not exist before this
    // step.
    return PorMes(passo, {CPPNomesArquivos::PrefixoRetornoIndExterna()},
                  [&](uint16_t mes) { return ConverteRetornosV05(passo, retornos, tempos, chaves, mes); });
  });
}

// ---------------------------------------------------------------------------------------------------
// V06->V07: processes widened with the list of their reports, customers added to the reports

constexpr PPCampoCopiado kCamposProcessoV06[] = {
    {0, 0, 16}, {16, 64, 8}, {32, 16, 24}, {56, 58, 4}, {60, 78, 4}, {64, 84, 4}, {72, 40, 2},
    {74, 42, 2}, {76, 62, 2}, {78, 82, 2}, {80, 88, 2}, {84, 44, 10}, {94, 54, 4},
};

void RegraProcessoV06(const uint8_t* antigo, uint8_t* novo) {
  PPCopiaCampos(novo, antigo, kCamposProcessoV06);
  // The time per unit: 60 divided by the four-decimal value at 32, as an eight-decimal value, exact
  // and rounded half away from zero (60 x 10^12 / b in counts of 10^-8, which fits for every
  // positive b).
  CY base;
  // The divisor at new byte 32 is the old one at 16, the value that V01->V02 may have filled from
  // the technical sheet. The copy above must therefore come first.
  std::memcpy(&base, novo + 32, sizeof base);
  // Zero or a negative value has no time per unit, and 24 stays 0 in the zeroed record.
  if (base.int64 > 0) {
    CY tempo{};
    // A base of 2.5 is stored as 25000 and gives 60 x 10^12 / 25000 = 2400000000, which is
    // 24.00000000. The smallest base, 1, gives 6 x 10^13, far below the 64-bit limit, so the
    // result of the call needs no check.
    static_cast<void>(PPProdutoQuociente(60, 1000000000000, base.int64, 1, tempo.int64));
    std::memcpy(novo + 24, &tempo, sizeof tempo);
  }
}

constexpr PPCampoCopiado kCamposApontamentoV06[] = {
    {0, 0, 40}, {48, 40, 28}, {76, 174, 4}, {80, 68, 48}, {128, 178, 4},
    {136, 116, 24}, {162, 140, 8}, {170, 182, 2}, {172, 148, 9}, {182, 158, 2},
};

// The customer (132) is set by the report's conversion.
void RegraApontamentoV06(const uint8_t* antigo, uint8_t* novo) {
  PPCopiaCampos(novo, antigo, kCamposApontamentoV06);
  // Reads the old record, because byte 60 itself moves to 68 in the new one. The value is 1 when
  // the report has an entry movement and 0 when it has none.
  PPPoeU16(novo, 160, PPLeU32(antigo, 60) > 0 ? 1 : 0);
}

// Old bytes 55..75 are dropped and the first 24 bytes of the new record start at 0. The batch
// record number moves from 12 to 36; the batch file itself is not touched in this step.
constexpr PPCampoCopiado kCamposMovimentoV06[] = {{24, 0, 20}, {44, 76, 4}, {48, 20, 20}, {68, 40, 12}, {86, 52, 3}};

constexpr const char* kAbrirV06 = "AtualizaV06_p_V07 -> abrir arquivo %s";

struct ListasV06 {
  ListasPrefixo ordens;
  ListasPrefixo processos;
  ListasPrefixo apontamentos;
  ListasPrefixo movimentos;
  int relacoes;  // files that the step creates: there is no old one
};

HRESULT FalhaLeituraV06(CPPPassoConversao& passo, HRESULT erro, const char* arquivo, uint32_t numero) {
  return passo.Falha(erro, "AtualizaV06_p_V07 -> ler arquivo %s posicao %i", arquivo, static_cast<int>(numero));
}

// Takes two numbers that must not be confused: posicao is the old record, named in the failure
// line, and *numero receives the place of the new one.
HRESULT AcrescentaV06(CPPPassoConversao& passo, CPPArqEx& arquivo, const uint8_t* registro, uint32_t posicao,
                      uint32_t* numero) {
  if (int erro = Acrescenta(arquivo, registro, numero))
    return passo.Falha(PPErroHResultMotor(erro), "AtualizaV06_p_V07 -> gravar arquivo %s posicao %i",
                       static_cast<const char*>(arquivo.GetFilePath()), static_cast<int>(posicao));
  return S_OK;
}

// The month's files of orders in V06->V07, with its reports by the order (32-bit value at 68) and
// process (at 76) that they report on, each list in rising record number: what a scan of every
// report in order finds for one process.
struct OrdensV06 {
  CPPPassoConversao& passo;
  uint16_t mes;
  ArquivoMes ordens{kTamanhoOP};
  ArquivoMes processos{kTamanhoProcessoV3};
  CPPArqEx* relacoes = nullptr;
  std::unordered_map<uint64_t, std::vector<uint32_t>> relatorios = {};

  static uint64_t ChaveProcesso(uint32_t ordem, uint32_t processo) {
    // Each half has its own 32 bits, so two different pairs cannot share a key: order 2 with
    // process 3 gives hexadecimal 200000003.
    return static_cast<uint64_t>(ordem) << 32 | processo;
  }

  void IndexaApontamentos(const RegistrosAntigos& apontamentos) {
    // Must run before the first ConverteOrdem. All the month's reports are entered, and those
    // whose order and process are not found are just not looked up later.
    for (uint32_t i = 1; i <= apontamentos.Quantidade(); ++i)
      relatorios[ChaveProcesso(PPLeU32(apontamentos[i], 68), PPLeU32(apontamentos[i], 76))].push_back(i);
  }

  // The "PPRA" records of the reports on process `antigo` of order j: the first one at 68 of the
  // new process, their count at 82.
  HRESULT ListaApontamentos(uint32_t j, const uint8_t* antigo, uint8_t* processo) {
    // A process is known to its reports by the value at its byte 28, together with the order's
    // record number, and not by its own record number.
    const auto encontrados = relatorios.find(ChaveProcesso(j, PPLeU32(antigo, 28)));
    if (encontrados == relatorios.end()) return S_OK;
    for (const uint32_t i : encontrados->second) {
      uint8_t relacao[kTamanhoRelacao];
      // The report's number in the old file. It stays valid because ConverteApontamentosV06 later
      // appends the reports one for one in the same order.
      PPPoeU32(relacao, 0, i);
      uint32_t numero;
      if (HRESULT hr = AcrescentaV06(passo, *relacoes, relacao, i, &numero); FAILED(hr)) return hr;
      // A count of 0 marks the first report of the process, so the number is taken once. The rest
      // follow it directly, as no other process writes to the file in the meantime.
      if (PPLeU16(processo, 82) == 0) PPPoeU32(processo, 68, numero);
      PPPoeU16(processo, 82, static_cast<uint16_t>(PPLeU16(processo, 82) + 1));
    }
    return S_OK;
  }

  // Order j followed by its processes in its order.
  HRESULT ConverteOrdem(uint32_t j) {
    // Writes the order's processes first and the order after them, since the header needs the
    // number that its first process received. Processes may change their numbers here, while
    // orders may not.
    const uint8_t* op = ordens.antigo[j];
    uint8_t cabecalho[kTamanhoOP];
    std::memcpy(cabecalho, op, sizeof cabecalho);
    // The old run is cleared and rebuilt from what is really written. With 20 and 2 in the old
    // header and four processes already in the new file, the header ends with 5 and 2; an order
    // without processes ends with 0 and 0.
    PPPoeU32(cabecalho, 48, 0);
    PPPoeU16(cabecalho, 96, 0);
    uint32_t numero;
    for (uint16_t k = 0; k < PPLeU16(op, 96); ++k) {
      const uint32_t p = PPLeU32(op, 48) + k;
      const uint8_t* antigo = nullptr;
      if (int erro = processos.antigo.Le(p, &antigo))
        return FalhaLeituraV06(passo, PPErroHResultMotor(erro), processos.dat, p);
      uint8_t processo[kTamanhoProcessoV7] = {};
      RegraProcessoV06(antigo, processo);
      // Byte 94 of the new process comes from 54 of the old one, so the rule has to run before
      // this test.
      if (processo[94] == 1) {
        if (HRESULT hr = ListaApontamentos(j, antigo, processo); FAILED(hr)) return hr;
      }
      if (HRESULT hr = AcrescentaV06(passo, *processos.novo, processo, p, &numero); FAILED(hr)) return hr;
      if (k == 0) PPPoeU32(cabecalho, 48, numero);
      PPPoeU16(cabecalho, 96, static_cast<uint16_t>(k + 1));
    }
    if (HRESULT hr = AcrescentaV06(passo, *ordens.novo, cabecalho, j, &numero); FAILED(hr)) return hr;
    // The reports were matched by j as the order's number and keep that number in their records,
    // so an order that moved would lose them.
    if (numero != j)
      return passo.Falha(
          kPPErroPasso, "AtualizaV06_p_V07 -> Inconsistência na gravação. OP origem (%s) - OP destino (%s)"_ansi,
          static_cast<const char*>(TextoChave(mes, j)), static_cast<const char*>(TextoChave(mes, numero)));
    return S_OK;
  }
};

// The month's orders, each followed by its processes, and the lists of the reports of each process
// whose byte 94 is 1; processes that no order names are not carried.
HRESULT ReconstroiOrdensV06(CPPPassoConversao& passo, const ListasV06& listas, uint16_t mes) {
  OrdensV06 mesV06{passo, mes};
  // The reports are only read here, at their old length, to build the index. Their own conversion
  // comes in the second pass of the step, from the same old file.
  RegistrosAntigos apontamentos(kTamanhoApontamentoV5);
  const auto falhaOrdem = [&](HRESULT erro, const char* arquivo, uint32_t j) {
    return passo.Falha(erro, "AtualizaV06_p_V07 -> abrir arquivo %s posicao %i", arquivo, static_cast<int>(j));
  };
  const auto falhaLeitura = [&](HRESULT erro, const char* arquivo, uint32_t i) {
    return FalhaLeituraV06(passo, erro, arquivo, i);
  };
  if (HRESULT hr = AbreArquivoMes(passo, CPPNomesArquivos::PrefixoOP(), mes, listas.ordens, kTamanhoOP, kAbrirV06,
                                  falhaOrdem, mesV06.ordens);
      FAILED(hr))
    return hr;
  const CString arquivoApontamentos = Periodo(passo, CPPNomesArquivos::PrefixoApontamento(), mes);
  if (HRESULT hr = LeAntigo(
          passo, arquivoApontamentos, kAbrirV06,
          [&](HRESULT erro, uint32_t i) { return falhaLeitura(erro, arquivoApontamentos, i); }, apontamentos);
      FAILED(hr))
    return hr;
  if (HRESULT hr = AbreArquivoMes(passo, CPPNomesArquivos::PrefixoOPProcesso(), mes, listas.processos,
                                  kTamanhoProcessoV7, kAbrirV06, falhaLeitura, mesV06.processos);
      FAILED(hr))
    return hr;
  if (HRESULT hr = passo.AbreTRA(listas.relacoes, Periodo(passo, CPPNomesArquivos::PrefixoOPRA(), mes), kTamanhoRelacao,
                                 kAbrirV06, &mesV06.relacoes);
      FAILED(hr))
    return hr;
  // Done after the reports are loaded and before any order is converted; without it every process
  // would look as if it had no reports.
  mesV06.IndexaApontamentos(apontamentos);
  for (uint32_t j = 1; j <= mesV06.ordens.antigo.Quantidade(); ++j) {
    if (HRESULT hr = mesV06.ConverteOrdem(j); FAILED(hr)) return hr;
  }
  return S_OK;
}

// The month's reports with their customers, then its movements.
HRESULT ConverteApontamentosV06(CPPPassoConversao& passo, const ListasV06& listas, CPPAcessoDados& dados,
                                uint16_t mes) {
  ArquivoMes apontamentos(kTamanhoApontamentoV5);
  ArquivoMes movimentos(kTamanhoMovimentoV3);
  // Read to find customers and not converted, so it gets no list and no new file.
  RegistrosAntigos remessas(kTamanhoRemessa);
  const auto falhaLeitura = [&](HRESULT erro, const char* arquivo, uint32_t i) {
    return FalhaLeituraV06(passo, erro, arquivo, i);
  };
  if (HRESULT hr = AbreArquivoMes(passo, CPPNomesArquivos::PrefixoApontamento(), mes, listas.apontamentos,
                                  kTamanhoApontamentoV7, kAbrirV06, falhaLeitura, apontamentos);
      FAILED(hr))
    return hr;
  if (HRESULT hr = AbreArquivoMes(passo, CPPNomesArquivos::PrefixoMovtoApontamento(), mes, listas.movimentos,
                                  kTamanhoMovimentoV7, kAbrirV06, falhaLeitura, movimentos);
      FAILED(hr))
    return hr;
  const CString arquivoRemessas = Periodo(passo, CPPNomesArquivos::PrefixoRemessaIndustrializacao(), mes);
  if (HRESULT hr = LeAntigo(
          passo, arquivoRemessas, kAbrirV06,
          [&](HRESULT erro, uint32_t i) { return falhaLeitura(erro, arquivoRemessas, i); }, remessas);
      FAILED(hr))
    return hr;

  uint32_t numero;
  for (uint32_t i = 1; i <= apontamentos.antigo.Quantidade(); ++i) {
    const uint8_t* antigo = apontamentos.antigo[i];
    uint8_t registro[kTamanhoApontamentoV7] = {};
    RegraApontamentoV06(antigo, registro);
    uint32_t cliente = 0;
    // The customer comes from the invoice at 56 when there is one, and the shipment at 104 is not
    // looked at then. Without either it stays 0.
    if (const uint32_t nota = PPLeU32(antigo, 56); nota > 0) {
      CPPDadosNotaFiscalFT notaFiscal;
      if (const int32_t hr = dados.LeNotaFiscalFT(nota, &notaFiscal); hr < 0)
        return passo.Falha(hr, "AtualizaV06_p_V07 -> ler nota fiscal %s",
                           static_cast<const char*>(QVChaveParaTexto(nota)));
      cliente = static_cast<uint32_t>(notaFiscal.GetPonteiroCliente());
    } else if (const int32_t remessa = I32(antigo, 104); remessa > 0) {
      const uint8_t* registroRemessa = nullptr;
      // The shipment is a record number in the file of the same month as the report; a number past
      // its end stops the step.
      if (int erro = remessas.Le(static_cast<uint32_t>(remessa), &registroRemessa))
        return falhaLeitura(PPErroHResultMotor(erro), arquivoRemessas, static_cast<uint32_t>(remessa));
      cliente = PPLeU32(registroRemessa, 20);
    }
    PPPoeU32(registro, 132, cliente);
    if (HRESULT hr = AcrescentaV06(passo, *apontamentos.novo, registro, i, &numero); FAILED(hr)) return hr;
  }
  // Movements are appended one for one in their old order, so the numbers that the reports hold
  // remain right without any change to them.
  for (uint32_t i = 1; i <= movimentos.antigo.Quantidade(); ++i) {
    uint8_t registro[kTamanhoMovimentoV7] = {};
    PPCopiaCampos(registro, movimentos.antigo[i], kCamposMovimentoV06);
    if (HRESULT hr = AcrescentaV06(passo, *movimentos.novo, registro, i, &numero); FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT ConverteV06_p_V07(CPPAtualizaVersao& conversor, uint16_t usVersao) {
  CPPPassoConversao passo(conversor, usVersao);
  passo.VerificaSobras({"*.TRA"}, "AtualizaV06_p_V07 -> conversão anterior não terminou com sucesso"_ansi);
  ListasV06 listas;
  listas.ordens = Listas(passo, "AtualizaV06_p_V07 -> RemoveArquivosMovimentacao(aArqOP_V06, usVersaoAtual)");
  listas.processos = Listas(passo, "AtualizaV06_p_V07 -> RemoveArquivosMovimentacao(aArqProcesso_V06, usVersaoAtual)");
  listas.apontamentos =
      Listas(passo, "AtualizaV06_p_V07 -> RemoveArquivosMovimentacao(aArqApontamento_V06, usVersaoAtual)");
  listas.movimentos =
      Listas(passo, "AtualizaV06_p_V07 -> RemoveArquivosMovimentacao(aArqMovimentoPP_V06, usVersaoAtual)");
  listas.relacoes = passo.Lista(CPPPassoConversao::kSemRemocao);
  return passo.Executa([&]() -> HRESULT {
    // Orders and reports are converted in separate passes, so the files of one kind are closed
    // before the other starts. The first pass also covers months that have processes and no
    // orders; their new process file is then empty.
    if (HRESULT hr = PorMes(passo, {CPPNomesArquivos::PrefixoOP(), CPPNomesArquivos::PrefixoOPProcesso()},
                            [&](uint16_t mes) { return ReconstroiOrdensV06(passo, listas, mes); });
        FAILED(hr))
      return hr;
    // The invoices are read through a rule object of its own, destroyed with this step.
    CPPTrataDadosGeral dados;
    static_assert(std::is_base_of_v<CPPTrataDados, CPPTrataDadosGeral>);
    dados.Inicializa(conversor.GetEmpresa(), conversor.GetUsuario(), 0);
    return PorMes(passo, {CPPNomesArquivos::PrefixoApontamento(), CPPNomesArquivos::PrefixoMovtoApontamento()},
                  [&](uint16_t mes) { return ConverteApontamentosV06(passo, listas, dados, mes); });
  });
}

// ---------------------------------------------------------------------------------------------------
// The clean-up

// Whether the name is the history copy "<prefix>MMAA_Vnnn.HIS" (PPNomeArquivoVersao of a month's
// ".HIS" name) of an order prefix at a version below usVersao.
bool EhCopiaAntiga(const char* nome, const CStringArray& prefixos, uint16_t usVersao) {
  // The name is read by position: prefix at 0..3, month at 4..7, "_V" at 8 and 9, version at
  // 10..12. A name ending in "0324_V005.HIS" is month 3 of year 24 at version 5.
  const uint16_t mes = MesDoSufixo(nome + 4);
  if (mes == 0) return false;
  int versao = 0;
  for (int k = 10; k < 13; ++k) {
    // The search wildcard can also match a version part shorter than three characters, as in
    // "_V1.HIS"; the dot then fails this test.
    if (nome[k] < '0' || nome[k] > '9') return false;
    versao = versao * 10 + (nome[k] - '0');
  }
  // With usVersao 9 the versions 1 to 8 qualify, and the copy of version 9 itself stays.
  if (versao < 1 || versao >= usVersao) return false;
  for (int p = 0; p < prefixos.GetSize(); ++p) {
    const CString historico = prefixos[p] + PPSufixoPeriodo(mes) + ".HIS";
    // The whole name is built again and compared without regard to case, so the parts not checked
    // above must fit as well. A file of another group with the same shape fails here, as none of
    // the order prefixes gives its name.
    if (PPNomeArquivoVersao(historico, static_cast<uint16_t>(versao)).CompareNoCase(nome) == 0) return true;
  }
  return false;
}

}  // namespace AtualizaVersaoOP
}  // namespace

// ---------------------------------------------------------------------------------------------------
// CPPAtualizaVersaoOP

CPPAtualizaVersaoOP::CPPAtualizaVersaoOP()
    : CPPAtualizaVersao(
          PPDescricaoConversor{kPPGrupoOrdemProducao,
                               "AtualizaOP",
                               {"AtualizaV01_p_V02", "AtualizaV02_p_V03", "AtualizaV03_p_V04", "AtualizaV04_p_V05",
                                "AtualizaV05_p_V06", "AtualizaV06_p_V07", "AtualizaV07_p_V08", "AtualizaV08_p_V09"},
                               nullptr}) {}

// usVersao is the version to convert from, and one call does one step. The cases follow the order
// of the step names given to the constructor, so a ninth step needs an entry in both places.
HRESULT CPPAtualizaVersaoOP::Converte(uint16_t usVersao) {
  SetLimparHistorico(true);
  switch (usVersao) {
    case 1: return AtualizaVersaoOP::ConverteV01_p_V02(*this, usVersao);
    case 2: return AtualizaVersaoOP::ConverteV02_p_V03(*this, usVersao);
    case 3: return AtualizaVersaoOP::ConverteV03_p_V04(*this, usVersao);
    case 4: return AtualizaVersaoOP::ConverteV04_p_V05(*this, usVersao);
    case 5: return AtualizaVersaoOP::ConverteV05_p_V06(*this, usVersao);
    case 6: return AtualizaVersaoOP::ConverteV06_p_V07(*this, usVersao);
    case 7: return AtualizaVersaoOP::ConverteV07_p_V08(*this, usVersao);
    case 8: return AtualizaVersaoOP::ConverteV08_p_V09(*this, usVersao);
    default: return kPPErroPasso;
  }
}

// The constructor gives no list function for this group, so the copies are found here by what lies
// in the directory. Nothing is returned: whatever fails here does not undo the upgrade.
void CPPAtualizaVersaoOP::LimpaHistorico(uint16_t usVersao) {
  CStringArray prefixos;
  CPPNomesArquivos::ListaPrefixosOP(prefixos);
  // One listing of the directory instead of a look-up per prefix, version and month number.
  std::vector<CString> copias;
  WIN32_FIND_DATAA achado;
  HANDLE busca = FindFirstFileA(GetDiretorio() + "????????_V???.HIS", &achado);
  // Also the answer when no file matches, so a directory without copies ends here.
  if (busca == INVALID_HANDLE_VALUE) return;
  do {
    // The names are collected first and deleted after the search is closed, so the directory does
    // not change while it is being listed.
    if (AtualizaVersaoOP::EhCopiaAntiga(achado.cFileName, prefixos, usVersao))
      copias.push_back(GetDiretorio() + achado.cFileName);
  } while (FindNextFileA(busca, &achado));
  FindClose(busca);
  for (const CString& copia : copias) {
    // The guard is inside the loop, so one copy that cannot be deleted does not keep the others.
    // The notice follows the removal and is skipped when that throws.
    try {
      CFile::Remove(copia);
      PPNotificaAtualizacao("apaga", copia);
    } catch (const CFileException&) {
      // A copy that stays is only room on the disk; the upgrade has succeeded.
    }
  }
}
