/*
 * Builds the order files of a month as versions 1 to 9 laid them out, and seeds a whole company at
 * version 1. Two tables, kTamanhos and kCampos, hold record lengths and field positions by version
 * span; RegistroOP fills one record through them, and MesOPAntigo collects records by file and
 * writes them out. EscreveOrdensOPVersao1 ties this together: it posts the stock movements through
 * the COM server first, because the order files carry the keys that result. Links between records
 * are 1-based record numbers, so the order in which records are added is part of the data.
 */
#include "tests/support/CamposTeste.h"
#include "tests/support/VersoesAntigasOP.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/com/classobject.h"
#include "platform/com/taskmem.h"
#include "platform/family/estoque/InterfacesEstoque.h"

namespace {

// The record length of a file in a span of versions.
struct FaixaTamanho {
  // Both ends are inclusive, and the spans of one file must not overlap, as FaixaDa takes the
  // first that matches. A version that no span covers is one where the file does not exist.
  uint16_t de;
  uint16_t ate;
  uint32_t tamanho;
};

struct Tamanhos {
  ArquivoOP arquivo;
  std::vector<FaixaTamanho> faixas;
};

// The record lengths of the conversion tables: V02->V03 narrows PPPR, PPIT, PPAP, widens PPME and
// creates PPLT; V03->V04 widens PPLT; V04->V05 PPAP and PPRI; V05->V06 PPRI and creates PPTI and
// PPTA; V06->V07 widens PPPR, PPAP, PPME and creates PPRA.
const std::vector<Tamanhos> kTamanhos = {
    {ArquivoOP::OP, {{1, 9, 256}}},
    {ArquivoOP::PR, {{1, 2, 128}, {3, 6, 90}, {7, 9, 128}}},
    {ArquivoOP::MT, {{1, 9, 128}}},
    {ArquivoOP::IT, {{1, 2, 128}, {3, 9, 90}}},
    {ArquivoOP::AP, {{1, 2, 220}, {3, 4, 170}, {5, 6, 188}, {7, 9, 200}}},
    {ArquivoOP::RI, {{1, 4, 32}, {5, 5, 64}, {6, 9, 90}}},
    {ArquivoOP::ME, {{1, 2, 4}, {3, 6, 80}, {7, 9, 104}}},
    {ArquivoOP::LT, {{3, 3, 26}, {4, 9, 62}}},
    {ArquivoOP::TI, {{6, 9, 64}}},
    {ArquivoOP::TA, {{6, 9, 4}}},
    {ArquivoOP::RA, {{7, 9, 4}}},
    {ArquivoOP::RM, {{1, 9, 60}}},
};

// Where a field lies in a span of versions.
struct FaixaCampo {
  uint16_t de;
  uint16_t ate;
  // Offset 0 is a real position (MEChave at versions 1 and 2), so it cannot mark a missing field.
  uint32_t deslocamento;
  uint32_t largura;
};

// The file is kept beside the field so that RegistroOP::Campo can refuse a field set on a record
// of another file.
struct CampoTabela {
  CampoOP campo;
  ArquivoOP arquivo;
  std::vector<FaixaCampo> faixas;
};

// Each field followed through the tables: V02->V03 moves the process's and the report's fields,
// V04->V05 the report's counts and the return's links, V05->V06 the return's links again, V06->V07
// the process's, the report's and the movement's, V07->V08 the order header's.
const std::vector<CampoTabela> kCampos = {
    {CampoOP::OPPrimeiroProcesso, ArquivoOP::OP, {{1, 7, 48, 4}, {8, 9, 60, 4}}},
    {CampoOP::OPQuantidadeProcessos, ArquivoOP::OP, {{1, 7, 96, 2}, {8, 9, 108, 2}}},
    {CampoOP::OPSituacao, ArquivoOP::OP, {{1, 7, 158, 1}, {8, 9, 170, 1}}},
    {CampoOP::OPIgnoraFicha, ArquivoOP::OP, {{1, 7, 159, 1}, {8, 9, 171, 1}}},
    {CampoOP::PRSituacao, ArquivoOP::PR, {{1, 2, 91, 1}, {3, 6, 55, 1}, {7, 9, 95, 1}}},
    {CampoOP::PRPonteiroProcesso, ArquivoOP::PR, {{1, 2, 36, 4}, {3, 6, 28, 4}, {7, 9, 44, 4}}},
    {CampoOP::PRComApontamentos, ArquivoOP::PR, {{1, 2, 90, 1}, {3, 6, 54, 1}, {7, 9, 94, 1}}},
    {CampoOP::PRTempo, ArquivoOP::PR, {{1, 6, 16, 8}, {7, 9, 32, 8}}},
    {CampoOP::PRTaxa, ArquivoOP::PR, {{7, 9, 24, 8}}},
    {CampoOP::PRPrimeiroApontamento, ArquivoOP::PR, {{7, 9, 68, 4}}},
    {CampoOP::PRQuantidadeApontamentos, ArquivoOP::PR, {{7, 9, 82, 2}}},
    {CampoOP::ITSituacao, ArquivoOP::IT, {{1, 2, 78, 1}, {3, 9, 56, 1}}},
    {CampoOP::APNotaFiscal, ArquivoOP::AP, {{1, 6, 56, 4}, {7, 9, 64, 4}}},
    {CampoOP::APEntrada, ArquivoOP::AP, {{1, 6, 60, 4}, {7, 9, 68, 4}}},
    {CampoOP::APRefugo, ArquivoOP::AP, {{1, 6, 64, 4}, {7, 9, 72, 4}}},
    {CampoOP::APOrdem, ArquivoOP::AP, {{1, 6, 68, 4}, {7, 9, 80, 4}}},
    {CampoOP::APPonteiroProcesso, ArquivoOP::AP, {{1, 6, 76, 4}, {7, 9, 88, 4}}},
    {CampoOP::APPrimeiroConsumo, ArquivoOP::AP, {{1, 6, 80, 4}, {7, 9, 92, 4}}},
    {CampoOP::APQuantidadeConsumos, ArquivoOP::AP, {{1, 2, 132, 2}, {3, 4, 124, 2}, {5, 6, 140, 2}, {7, 9, 162, 2}}},
    {CampoOP::APPrimeiroRetorno, ArquivoOP::AP, {{1, 6, 84, 4}, {7, 9, 96, 4}}},
    {CampoOP::APQuantidadeRetornos, ArquivoOP::AP, {{1, 2, 134, 2}, {3, 4, 126, 2}, {5, 6, 142, 2}, {7, 9, 164, 2}}},
    {CampoOP::APSituacao, ArquivoOP::AP, {{1, 2, 162, 1}, {3, 4, 130, 1}, {5, 6, 150, 1}, {7, 9, 174, 1}}},
    {CampoOP::APTemEntrada, ArquivoOP::AP, {{3, 4, 137, 1}, {5, 6, 157, 1}, {7, 9, 160, 2}}},
    {CampoOP::APRemessa, ArquivoOP::AP, {{3, 4, 154, 4}, {5, 6, 104, 4}, {7, 9, 116, 4}}},
    {CampoOP::APCliente, ArquivoOP::AP, {{7, 9, 132, 4}}},
    {CampoOP::RIPrimeiroMovimento, ArquivoOP::RI, {{1, 4, 24, 4}, {5, 5, 28, 4}, {6, 9, 32, 4}}},
    {CampoOP::RIQuantidadeMovimentos, ArquivoOP::RI, {{1, 4, 22, 2}, {5, 5, 42, 2}, {6, 9, 58, 2}}},
    {CampoOP::RIValorTI, ArquivoOP::RI, {{5, 5, 56, 4}}},
    {CampoOP::RIRegistroTA, ArquivoOP::RI, {{5, 5, 60, 4}}},
    {CampoOP::RIPrimeiroTI, ArquivoOP::RI, {{6, 9, 36, 4}}},
    {CampoOP::RITemTI, ArquivoOP::RI, {{6, 9, 60, 2}}},
    {CampoOP::MEChave, ArquivoOP::ME, {{1, 2, 0, 4}, {3, 6, 8, 4}, {7, 9, 32, 4}}},
    {CampoOP::MELote, ArquivoOP::ME, {{3, 6, 12, 4}, {7, 9, 36, 4}}},
    {CampoOP::TIRegistroTA, ArquivoOP::TI, {{6, 9, 20, 4}}},
    {CampoOP::RMCliente, ArquivoOP::RM, {{1, 9, 20, 4}}},
};

// Serves both span types, as each has `de` and `ate`. PRTaxa finds nothing at version 6 and gives
// null; at version 7 it gives the span {7, 9, 24, 8}.
template <class Faixa>
const Faixa* FaixaDa(const std::vector<Faixa>& faixas, uint16_t versao) {
  for (const Faixa& faixa : faixas)
    if (versao >= faixa.de && versao <= faixa.ate) return &faixa;
  return nullptr;
}

// A little-endian value of `largura` bytes into a record.
void PoeValor(std::string& bytes, uint32_t deslocamento, int64_t valor, uint32_t largura) {
  // Checked before the first byte is written, so a rejected value leaves the record as it was.
  if (deslocamento + largura > bytes.size()) throw std::logic_error("field past the end of the record");
  const auto bruto = static_cast<uint64_t>(valor);
  // Just the low `largura` bytes are kept: 502 (0x1F6) in 4 bytes is stored as F6 01 00 00, and a
  // value too wide for its field loses its high bytes without an error.
  for (uint32_t k = 0; k < largura; ++k) bytes[deslocamento + k] = static_cast<char>((bruto >> (8 * k)) & 0xFF);
}

void EscreveArquivo(const std::string& diretorio, const std::string& nome, const std::string& bytes) {
  // Directory and name are joined as they are, so the directory must end with a separator, unlike
  // the one VersoesAntigasFichas takes.
  std::ofstream arquivo(diretorio + nome, std::ios::binary | std::ios::trunc);
  arquivo.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!arquivo) throw std::runtime_error("cannot write " + diretorio + nome);
}

}  // namespace

const char* PrefixoArquivoOP(ArquivoOP arquivo) {
  static const char* const kPrefixos[] = {"PPOP", "PPPR", "PPMT", "PPIT", "PPAP", "PPRI",
                                          "PPME", "PPLT", "PPTI", "PPTA", "PPRA", "PPRM"};
  // The enumerator is the index, so the prefixes must stand in the order of the values of
  // ArquivoOP.
  return kPrefixos[static_cast<size_t>(arquivo)];
}

// Length 0 stands for a file that does not exist at the version: PPAP gives 170 at version 4,
// while PPTI gives 0 at version 5 and 64 at version 6.
uint32_t TamanhoRegistroOP(ArquivoOP arquivo, uint16_t versao) {
  for (const Tamanhos& tamanhos : kTamanhos) {
    if (tamanhos.arquivo != arquivo) continue;
    const FaixaTamanho* faixa = FaixaDa(tamanhos.faixas, versao);
    return faixa ? faixa->tamanho : 0;
  }
  return 0;
}

std::string NomeArquivoOP(ArquivoOP arquivo, uint16_t usMesAno) {
  char nome[16];
  // Four letters, four digits, ".DAT" and the terminator take 13 of the 16 bytes. Month number
  // 2113 gives month 2112 % 12 + 1 = 1 and year 1848 + 176 = 2024, so its order file is
  // PPOP0124.DAT.
  std::snprintf(nome, sizeof nome, "%s%02d%02d.DAT", PrefixoArquivoOP(arquivo), (usMesAno - 1) % 12 + 1,
                (1848 + (usMesAno - 1) / 12) % 100);
  return nome;
}

// The inverse of the split in NomeArquivoOP: January 2024 is 176 x 12 + 1 = 2113.
uint16_t MesAnoOP(int mes, int ano) { return static_cast<uint16_t>((ano - 1848) * 12 + mes); }

// The month takes the low 12 bits and the number the 20 above them: number 100 in month 2113 is
// 100 x 4096 + 2113 = 411713. A month above 4095 would run into the number, and a number of 2^20
// or more would lose its high bits.
uint32_t ChaveOP(uint16_t usMesAno, uint32_t numero) { return numero << 12 | usMesAno; }

uint16_t DiaOP(uint16_t usMesAno, int dia) {
  using namespace std::chrono;
  const year_month_day data{year(1848 + (usMesAno - 1) / 12), month(static_cast<unsigned>((usMesAno - 1) % 12 + 1)),
                            day(static_cast<unsigned>(dia))};
  // Day 0 is 30 December 1847, so 1 January 1848 is day 2. 2 January 2024 is day 64286, not far
  // under the 65535 that the 16-bit result can hold.
  return static_cast<uint16_t>((sys_days(data) - sys_days(year(1847) / December / 30)).count());
}

PosicaoCampoOP PosicaoCampo(CampoOP campo, uint16_t versao) {
  for (const CampoTabela& linha : kCampos) {
    if (linha.campo != campo) continue;
    const FaixaCampo* faixa = FaixaDa(linha.faixas, versao);
    // A width of 0 tells the caller that the field is absent at this version; the offset means
    // nothing then.
    return faixa ? PosicaoCampoOP{faixa->deslocamento, faixa->largura} : PosicaoCampoOP{0, 0};
  }
  return {0, 0};
}

RegistroOP::RegistroOP(ArquivoOP arquivo, uint16_t versao)
    : arquivo_(arquivo), versao_(versao), bytes_(TamanhoRegistroOP(arquivo, versao), '\0') {
  // A length of 0 from the table gives an empty buffer, so a record such as PPLT at version 2 is
  // refused here.
  if (bytes_.empty()) throw std::logic_error(std::string(PrefixoArquivoOP(arquivo)) + " has no file at this version");
}

RegistroOP& RegistroOP::Preenche(uint8_t semente) {
  // The count wraps from 255 to 0, so unlike the pattern of RegistroAntigo this one can hold
  // zeros. The whole record is overwritten, so the fill has to come before Campo and Poe.
  for (size_t k = 0; k < bytes_.size(); ++k) bytes_[k] = static_cast<char>((semente + k) & 0xFF);
  return *this;
}

RegistroOP& RegistroOP::Poe(uint32_t deslocamento, const void* dados, uint32_t tamanho) {
  // Just the length is checked: the offset is raw and not looked up by version, so the caller must
  // know the layout.
  if (deslocamento + tamanho > bytes_.size()) throw std::logic_error("bytes past the end of the record");
  std::memcpy(bytes_.data() + deslocamento, dados, tamanho);
  return *this;
}

RegistroOP& RegistroOP::Campo(CampoOP campo, int64_t valor) {
  for (const CampoTabela& linha : kCampos) {
    if (linha.campo != campo) continue;
    const PosicaoCampoOP posicao = PosicaoCampo(campo, versao_);
    // Both tests are needed: the first catches a field of another file, whose offset could still
    // fit in this record, the second a field that this version lacks, such as PRTaxa before
    // version 7.
    if (linha.arquivo != arquivo_ || posicao.largura == 0)
      throw std::logic_error(std::string(PrefixoArquivoOP(arquivo_)) + " has no such field at this version");
    PoeValor(bytes_, posicao.deslocamento, valor, posicao.largura);
    return *this;
  }
  throw std::logic_error("unknown field");
}

uint32_t MesOPAntigo::Acrescenta(const RegistroOP& registro) {
  // Arquivos takes one record length per file from the month's own version, so a record of another
  // version would not fit the file.
  if (registro.Versao() != versao_) throw std::logic_error("record of another version");
  std::vector<std::string>& registros = registros_[registro.Arquivo()];
  registros.push_back(registro.Bytes());
  // The size after the insertion is the record's number in the file: the first one added is 1, as
  // record 0 is the header. Links such as OPPrimeiroProcesso are numbers of this kind.
  return static_cast<uint32_t>(registros.size());
}

std::map<std::string, std::string> MesOPAntigo::Arquivos() const {
  // Just the files with an entry in registros_ come out, and Acrescenta creates the entry with the
  // first record.
  std::map<std::string, std::string> arquivos;
  for (const auto& [arquivo, registros] : registros_)
    arquivos[NomeArquivoOP(arquivo, usMesAno_)] = ArquivoDeRegistros(TamanhoRegistroOP(arquivo, versao_), registros);
  return arquivos;
}

void MesOPAntigo::Escreve(const std::string& diretorio) const {
  for (const auto& [nome, bytes] : Arquivos()) EscreveArquivo(diretorio, nome, bytes);
}

std::string DiretorioPP(const Instalacao& instalacao) { return instalacao.dir().path() + "/empresas/TESTE/PP/"; }

void RegistraDiretorioModulo(const Instalacao& instalacao, const char* modulo) {
  instalacao.dir().Write(std::string("empresas/TESTE/") + modulo + "/.keep", "");
  // The registry value and the .keep file must name the same directory, one in Windows notation
  // and the other as a path of the host.
  instalacao.GravaValor(std::string("SOFTWARE\\QV Rivovoda\\Empresas\\") + Instalacao::kEmpresa, modulo,
                        instalacao.dir().windows_path() + "empresas\\TESTE\\" + modulo + "\\");
}

// ---------------------------------------------------------------------------------------------------
// Movements

MovimentoSemeadoES MovimentoExemploES(uint32_t n, uint16_t usMesAno, uint8_t cTipo, bool bComLote, bool bComArrays) {
  MovimentoSemeadoES movimento;
  movimento.usMesAno = usMesAno;
  _REG_ES_MOVIMENTOPS& m = movimento.registro;
  // Zeroing also leaves the array pointers and counts empty; ComArrays sets them on the copy made
  // for the call.
  std::memset(&m, 0, sizeof m);
  // Many values grow with n from a base of their own, so a field taken from the wrong place or
  // from a neighbouring movement shows as a wrong number: for n = 2, lPonteiroProduto is 1002 and
  // lPonteiroForLote 202.
  m.regCompletaMovimentoPS.vValorICMS.int64 = 7 * n;
  m.regCompletaMovimentoPS.lPonteiroEmbalagem = static_cast<int32_t>(900 + n);
  if (bComLote) {
    Texto(m.regLotePS.cNumeroLote, "LOTE-" + std::to_string(n));
    m.regLotePS.iDataFabricacao = DiaOP(usMesAno, 2);
    // The three dates differ from each other: for n = 1 in January 2024 they are 64286, 64587 and
    // 64287.
    m.regLotePS.iDataValidade = static_cast<uint16_t>(DiaOP(usMesAno, 2) + 300 + n);
    m.regLotePS.iDataEntrada = DiaOP(usMesAno, 3);
    m.regLotePS.iNumeroDias = static_cast<uint16_t>(30 + n);
  }
  m.regPosicaoProduto.lPonteiroProduto = 1000 + n;
  m.regPosicaoProduto.iPonteiroItemGrade1 = static_cast<uint16_t>(10 + n);
  m.regPosicaoProduto.iPonteiroItemGrade2 = static_cast<uint16_t>(20 + n);
  m.regPosicaoProduto.iPonteiroItemGrade3 = static_cast<uint16_t>(30 + n);
  Texto(m.regVolumePS.cVolume, "VOL-" + std::to_string(n));
  Texto(m.cDocumento, "DOC-" + std::to_string(n));
  m.vQuantidade.int64 = 15000 * static_cast<int64_t>(n);
  m.vValorTotal.int64 = 123 * static_cast<int64_t>(n);
  m.lPonteiroForLote = static_cast<int32_t>(200 + n);
  m.lPonteiroForEPTETPE = static_cast<int32_t>(300 + n);
  m.lPonteiroCliEPTETPE = static_cast<int32_t>(400 + n);
  m.lPonteiroFornecedorCliente = static_cast<int32_t>(500 + n);
  m.lChaveQuemGerou = static_cast<int32_t>(0x5000 + n);
  m.iPonteiroFilial = static_cast<uint16_t>(1 + n % 3);
  m.iPonteiroLocalArmazenagem = static_cast<uint16_t>(50 + n);
  // 1 + n % 28 stays within 1 to 28, days that every month has: n = 27 gives 28 and n = 28 gives
  // 1.
  m.iDataMovimento = DiaOP(usMesAno, static_cast<int>(1 + n % 28));
  m.iHoraMovimento = static_cast<uint16_t>(480 + n);
  m.iModuloQuemGerou = 1282;
  m.cTipoMovimento = cTipo;
  m.cTipoEstoqueArmazenagem = static_cast<uint8_t>('A' + n % 4);
  m.cTipoProducao = static_cast<uint8_t>('0' + n % 3);
  m.cOrigemDocumento = 'P';
  if (bComArrays) {
    _REG_ES_CONTABILIZACAOPS lancamento;
    std::memset(&lancamento, 0, sizeof lancamento);
    lancamento.vValor.int64 = 10000 * static_cast<int64_t>(n);
    lancamento.lPonteiroContaDebito = static_cast<int32_t>(600 + n);
    Texto(lancamento.cCompHistorico, "Baixa " + std::to_string(n));
    movimento.contabil.push_back(lancamento);
    // The two parts of 5000n add up to the 10000n of the accounting entry above.
    std::vector<_REG_ES_GERENCIALPS> gerenciais(2);
    for (int32_t k = 0; k < 2; ++k) {
      gerenciais[k].vValor.int64 = 5000 * static_cast<int64_t>(n);
      gerenciais[k].lPonteiroContaContabil = 600 + k;
      gerenciais[k].lPonteiroContaGerencial = 700 + k;
    }
    // Entry i here belongs to contabil[i]; ComArrays pairs the two vectors by index, so they must
    // grow together.
    movimento.gerenciais.push_back(gerenciais);
    _REG_ES_COMPOSICAO_PRODUTOPS item;
    std::memset(&item, 0, sizeof item);
    item.regPosProduto.lPonteiroProduto = 2000 + n;
    item.vQuantidade.int64 = 10000;
    movimento.composicao.push_back(item);
    movimento.referencias = {{static_cast<int32_t>(n)}, {static_cast<int32_t>(n + 1)}};
  }
  return movimento;
}

namespace {

void LiberaArrays(_REG_ES_MOVIMENTOPS& m) {
  // The nested arrays go first, since their pointers live inside the array freed after them.
  // CoTaskMemFree accepts null, so just the loop needs the guard.
  if (m.pregContabil)
    for (uint16_t i = 0; i < m.iQuantidadeContabil; ++i) CoTaskMemFree(m.pregContabil[i].pregGerencial);
  CoTaskMemFree(m.pregContabil);
  CoTaskMemFree(m.pregComposicao);
  CoTaskMemFree(m.pregMovReferencia);
  // PostaMovimentos copies the record into its results after this, so the pointers are cleared to
  // keep the copy from pointing at freed memory. The counts stay as read and must not be used to
  // walk the arrays.
  m.pregContabil = nullptr;
  m.pregComposicao = nullptr;
  m.pregMovReferencia = nullptr;
}

// The record pointed at the movement's own arrays, for the call.
_REG_ES_MOVIMENTOPS ComArrays(MovimentoSemeadoES& movimento) {
  // The copy borrows the vectors' memory: it holds good while `movimento` lives and its vectors
  // are not resized. LiberaArrays must not be called on it, as this memory does not come from the
  // COM allocator.
  _REG_ES_MOVIMENTOPS m = movimento.registro;
  for (size_t i = 0; i < movimento.contabil.size(); ++i) {
    movimento.contabil[i].iQuantidadeGerencial = static_cast<uint16_t>(movimento.gerenciais[i].size());
    movimento.contabil[i].pregGerencial = movimento.gerenciais[i].data();
  }
  m.iQuantidadeContabil = static_cast<uint16_t>(movimento.contabil.size());
  // data() of an empty vector need not be null, so null is given explicitly to go with the count
  // of 0.
  m.pregContabil = movimento.contabil.empty() ? nullptr : movimento.contabil.data();
  m.iQtdItensComposicao = static_cast<uint16_t>(movimento.composicao.size());
  m.pregComposicao = movimento.composicao.empty() ? nullptr : movimento.composicao.data();
  m.iQtdMovsReferencia = static_cast<uint16_t>(movimento.referencias.size());
  m.pregMovReferencia = movimento.referencias.empty() ? nullptr : movimento.referencias.data();
  return m;
}

HRESULT PostaMovimentos(IQVES_Movimento* servidor, std::vector<MovimentoSemeadoES>& movimentos,
                        std::vector<MovimentoLidoES>* gravados) {
  for (MovimentoSemeadoES& movimento : movimentos) {
    uint32_t numero = 0;
    // The first failure ends the loop. Nothing here undoes the movements already posted, and they
    // remain in `gravados`.
    if (const HRESULT hr = servidor->GravaMovimento(0, ComArrays(movimento), nullptr, &numero); FAILED(hr)) return hr;
    // The number comes back from the call, and with the month it makes the key under which the
    // movement is read again.
    MovimentoLidoES gravado{ChaveOP(movimento.usMesAno, numero), {}};
    if (const HRESULT hr = servidor->LeMovimento(gravado.chave, &gravado.registro); FAILED(hr)) return hr;
    LiberaArrays(gravado.registro);
    gravados->push_back(gravado);
  }
  return S_OK;
}

}  // namespace

// The calling thread must have COM initialised. Results are appended in the order of `movimentos`,
// which EscreveOrdensOPVersao1 relies on to find keys by index.
HRESULT SemeiaMovimentosES(const char* empresa, std::vector<MovimentoSemeadoES>& movimentos,
                           std::vector<MovimentoLidoES>* gravados) {
  IQVES_Movimento* servidor = nullptr;
  if (const HRESULT hr = CoCreateInstance(CLSID_QVES_Movimento, nullptr, CLSCTX_LOCAL_SERVER, IID_IQVES_Movimento,
                                          reinterpret_cast<void**>(&servidor));
      FAILED(hr))
    return hr;
  // Each char is widened on its own, which suits ASCII names.
  const std::u16string nome(empresa, empresa + std::strlen(empresa));
  BSTR bsEmpresa = SysAllocString(nome.c_str());
  HRESULT hr = servidor->Inicializa(bsEmpresa, 7, 0, kESModuloProducao);
  SysFreeString(bsEmpresa);
  // A failed Inicializa skips the posting but still reaches the Release below.
  if (SUCCEEDED(hr)) hr = PostaMovimentos(servidor, movimentos, gravados);
  servidor->Release();
  return hr;
}

// ---------------------------------------------------------------------------------------------------
// A whole company at order version 1

namespace {

// EscreveFichas writes sheets for this product and none for 7003, so each block has orders with a
// sheet and one without.
constexpr uint32_t kProdutoComFicha = 7001;
constexpr uint32_t kProdutoSemFicha = 7003;
constexpr uint32_t kReferencia = 7002;
constexpr uint16_t kUnidade = 3;
constexpr uint16_t kGrade = 1;
constexpr uint32_t kProcessoA = 501;
constexpr uint32_t kProcessoB = 502;
// No sheet process carries this pointer; its time stands in the order's own process record.
constexpr uint32_t kProcessoC = 503;

// The sheets in their current layout (64-byte headers, 88-byte processes): header 1 is passed over
// (byte 23 set) though it matches the first order of every block better; header 2 matches it at
// level 1 and gives its processes 2.0 and 7.0.
void EscreveFichas(const std::string& diretorio) {
  // The headers differ just in byte 23 and in their first process record. With two processes each,
  // header 1 covers process records 3 and 4, and header 2 covers records 1 and 2.
  auto cabecalho = [](bool passado, uint32_t primeiro) {
    std::string bytes(64, '\0');
    PoeValor(bytes, 0, kProdutoComFicha, 4);
    PoeValor(bytes, 4, kReferencia, 4);
    PoeValor(bytes, 8, primeiro, 4);
    PoeValor(bytes, 12, kUnidade, 2);
    PoeValor(bytes, 14, kGrade, 2);
    PoeValor(bytes, 20, 2, 2);
    PoeValor(bytes, 23, passado ? 1 : 0, 1);
    return bytes;
  };
  auto processo = [](uint32_t ponteiro, int64_t tempo) {
    std::string bytes(88, '\0');
    PoeValor(bytes, 24, tempo, 8);
    PoeValor(bytes, 36, ponteiro, 4);
    return bytes;
  };
  EscreveArquivo(diretorio, "PPFTCABE.DAT", ArquivoDeRegistros(64, {cabecalho(true, 3), cabecalho(false, 1)}));
  // The processes of the header passed over hold 90000, so a conversion that took the wrong header
  // shows against the expected 20000 and 70000.
  EscreveArquivo(diretorio, "PPFTPROC.DAT",
                 ArquivoDeRegistros(88, {processo(kProcessoA, 20000), processo(kProcessoB, 70000),
                                         processo(kProcessoA, 90000), processo(kProcessoB, 90000)}));
}

// The six movements of block b of a month, n counting through the whole company: two
// consumptions (the first with batch and arrays), the return's, a third consumption, the scrap
// entry, the production entry with batch.
constexpr uint32_t kMovimentosPorBloco = 6;

void MovimentosDoBloco(uint16_t usMesAno, uint32_t primeiro, std::vector<MovimentoSemeadoES>& movimentos) {
  // The position in the block is fixed: EscreveBloco takes keys 0 to 3 for the PPME records, key 4
  // as the scrap and key 5 as the entry. The type follows the role: 12 for the four that PPME
  // lists, 13 for the scrap, 11 for the entry.
  movimentos.push_back(MovimentoExemploES(primeiro, usMesAno, 12, true, true));
  movimentos.push_back(MovimentoExemploES(primeiro + 1, usMesAno, 12, false, false));
  movimentos.push_back(MovimentoExemploES(primeiro + 2, usMesAno, 12, false, false));
  movimentos.push_back(MovimentoExemploES(primeiro + 3, usMesAno, 12, false, false));
  movimentos.push_back(MovimentoExemploES(primeiro + 4, usMesAno, 13, false, false));
  movimentos.push_back(MovimentoExemploES(primeiro + 5, usMesAno, 11, true, false));
}

// Block b of a month at version 1; `chaves` are the keys of its six movements.
void EscreveBloco(MesOPAntigo& mes, uint32_t b, const uint32_t* chaves, uint32_t notaFiscal) {
  // Cut to 8 bits: block 0 of month 2113 starts from 65 and block 1 from 72.
  const uint8_t semente = static_cast<uint8_t>(b * 7 + mes.MesAno());
  // Each block adds three orders and three processes, so block 1 starts at record 4 of both files.
  // This holds if the blocks are written in order from 0 into an empty month.
  const uint32_t processo = 3 * b + 1;  // the block's first process, order and PPME record base
  const uint32_t ordem = 3 * b + 1;
  auto ordemComProcessos = [&](uint32_t produto, char situacao, uint32_t primeiro, uint16_t quantidade) {
    // The fill comes first and the fields then overwrite parts of it. The raw offsets are not
    // checked against the version, so they are tied to the version 1 record written here.
    return mes.Novo(ArquivoOP::OP)
        .Preenche(semente)
        .Campo(CampoOP::OPSituacao, situacao)
        .Campo(CampoOP::OPIgnoraFicha, 0)
        .Campo(CampoOP::OPPrimeiroProcesso, primeiro)
        .Campo(CampoOP::OPQuantidadeProcessos, quantidade)
        .Poe32(36, kReferencia)
        .Poe32(40, produto)
        .Poe16(104, kUnidade)
        .Poe16(106, kGrade)
        .Poe16(108, 0)
        .Poe16(110, 0);
  };
  mes.Acrescenta(ordemComProcessos(kProdutoComFicha, 'N', processo, 2));
  mes.Acrescenta(ordemComProcessos(kProdutoSemFicha, 'C', processo + 2, 1));
  // The later Campo replaces the 0 set in the lambda. This order has no processes, hence first
  // record 0 and count 0.
  mes.Acrescenta(ordemComProcessos(kProdutoComFicha, 'E', 0, 0).Campo(CampoOP::OPIgnoraFicha, 1));

  auto processoDaOrdem = [&](char situacao, uint32_t ponteiro, bool apontado, int64_t tempo) {
    return mes.Novo(ArquivoOP::PR)
        .Preenche(static_cast<uint8_t>(semente + ponteiro))
        .Campo(CampoOP::PRSituacao, situacao)
        .Campo(CampoOP::PRPonteiroProcesso, ponteiro)
        .Campo(CampoOP::PRComApontamentos, apontado ? 1 : 0)
        .Campo(CampoOP::PRTempo, tempo);
  };
  // The three go in the order that the headers count on: A and B at `processo` and the record
  // after it for the first order, C at `processo` + 2 for the second. A and B carry time 0 while
  // their sheet holds one; C brings its own 15000.
  mes.Acrescenta(processoDaOrdem('N', kProcessoA, true, 0));
  mes.Acrescenta(processoDaOrdem('P', kProcessoB, true, 0));
  mes.Acrescenta(processoDaOrdem('N', kProcessoC, false, 15000));

  for (uint8_t k = 0; k < 2; ++k) mes.Acrescenta(mes.Novo(ArquivoOP::MT).Preenche(static_cast<uint8_t>(semente + 40 + k)));
  mes.Acrescenta(mes.Novo(ArquivoOP::IT).Preenche(static_cast<uint8_t>(semente + 50)).Campo(CampoOP::ITSituacao, 'N'));
  mes.Acrescenta(mes.Novo(ArquivoOP::IT).Preenche(static_cast<uint8_t>(semente + 51)).Campo(CampoOP::ITSituacao, 'R'));

  // Four PPME records per block: in block 1 they are 5 to 8, with 5 and 6 the first report's
  // consumptions, 7 the return's movement and 8 the second report's consumption.
  const uint32_t me = 4 * b + 1;  // the block's first PPME record
  // One PPRI record per block makes b + 1 the number of this report's return.
  mes.Acrescenta(mes.Novo(ArquivoOP::AP)
                     .Preenche(static_cast<uint8_t>(semente + 60))
                     .Campo(CampoOP::APOrdem, ordem)
                     .Campo(CampoOP::APPonteiroProcesso, kProcessoA)
                     .Campo(CampoOP::APNotaFiscal, notaFiscal)
                     .Campo(CampoOP::APPrimeiroConsumo, me)
                     .Campo(CampoOP::APQuantidadeConsumos, 2)
                     .Campo(CampoOP::APRefugo, chaves[4])
                     .Campo(CampoOP::APEntrada, chaves[5])
                     .Campo(CampoOP::APPrimeiroRetorno, b + 1)
                     .Campo(CampoOP::APQuantidadeRetornos, 1)
                     .Campo(CampoOP::APSituacao, 'P'));
  // The zeros are written out because the fill would otherwise leave numbers that read as links to
  // other records.
  mes.Acrescenta(mes.Novo(ArquivoOP::AP)
                     .Preenche(static_cast<uint8_t>(semente + 61))
                     .Campo(CampoOP::APOrdem, ordem)
                     .Campo(CampoOP::APPonteiroProcesso, kProcessoB)
                     .Campo(CampoOP::APNotaFiscal, 0)
                     .Campo(CampoOP::APPrimeiroConsumo, me + 3)
                     .Campo(CampoOP::APQuantidadeConsumos, 1)
                     .Campo(CampoOP::APRefugo, 0)
                     .Campo(CampoOP::APEntrada, 0)
                     .Campo(CampoOP::APPrimeiroRetorno, 0)
                     .Campo(CampoOP::APQuantidadeRetornos, 0)
                     .Campo(CampoOP::APSituacao, 'C'));
  // Points at the block's third PPME record, which neither report counts among its consumptions.
  mes.Acrescenta(mes.Novo(ArquivoOP::RI)
                     .Preenche(static_cast<uint8_t>(semente + 70))
                     .Campo(CampoOP::RIPrimeiroMovimento, me + 2)
                     .Campo(CampoOP::RIQuantidadeMovimentos, 1));
  // At version 1 a PPME record is the 4-byte key and nothing else, so it needs no fill. Adding the
  // keys in order k is what makes key k land on record `me` + k.
  for (uint32_t k = 0; k < 4; ++k) mes.Acrescenta(mes.Novo(ArquivoOP::ME).Campo(CampoOP::MEChave, chaves[k]));
}

}  // namespace

HRESULT EscreveOrdensOPVersao1(const std::string& diretorio, const char* empresa, uint32_t blocos,
                               EmpresaOPVersao1* empresaOP) {
  *empresaOP = EmpresaOPVersao1();
  empresaOP->meses = {MesAnoOP(1, 2024), MesAnoOP(2, 2024)};
  std::vector<MovimentoSemeadoES> movimentos;
  // The number n runs on across both months: with 2 blocks the movements are numbered 1 to 24.
  for (uint16_t usMesAno : empresaOP->meses)
    for (uint32_t b = 0; b < blocos; ++b)
      MovimentosDoBloco(usMesAno, static_cast<uint32_t>(movimentos.size()) + 1, movimentos);
  // A server failure returns before any file is written; a file that cannot be written is reported
  // by an exception instead.
  if (const HRESULT hr = SemeiaMovimentosES(empresa, movimentos, &empresaOP->movimentos); FAILED(hr)) return hr;

  EscreveFichas(diretorio);
  std::vector<uint32_t> chaves;
  for (const MovimentoLidoES& movimento : empresaOP->movimentos) chaves.push_back(movimento.chave);
  for (size_t m = 0; m < empresaOP->meses.size(); ++m) {
    MesOPAntigo mes(empresaOP->meses[m], 1);
    for (uint32_t b = 0; b < blocos; ++b) {
      const uint32_t notaFiscal = ChaveOP(mes.MesAno(), 100 + b);
      // The key is paired with a number that differs by month and block for up to 100 blocks:
      // month index 1 and block 2 give 9102.
      empresaOP->notasFiscais.emplace_back(notaFiscal, static_cast<int32_t>(9000 + 100 * m + b));
      // With 2 blocks, month index 1 and block 1 start at (1 x 2 + 1) x 6 = 18, so that block uses
      // keys 18 to 23.
      EscreveBloco(mes, b, &chaves[(m * blocos + b) * kMovimentosPorBloco], notaFiscal);
    }
    mes.Escreve(diretorio);
  }
  return S_OK;
}
