// The resource importer over files of N/10 and N valid resource lines with distinct codes (default
// N = 100,000): reading, the rule's check of each resource, and the saves through the resources
// class. Each run prints its lines per second, and the last line the ratio of the two rates (1 when
// the import grows linearly with the file).
//
// Each size runs in a fresh company "BENCH" holding branch F01, section S01, account CC1 of the
// management chart, resource type TR1 of kind 1 and the delimited layout "Padrao" of "PP"/"REC", so
// that neither import checks its codes against resources that the other saved (the rule looks each
// code up among the stored resources). The seeding and the file are written before the timing
// starts. The time of the saves is also shown apart.
//
// Usage: bench_importacao_recursos [lines] [directory]. The directory (default: a fresh one under
// TMPDIR or /tmp) holds a registry file of its own and the company's directory; all of it is
// removed at the end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "access/CPPBufferDados.h"
#include "bench/Bench.h"
#include "bench/EmpresaBench.h"
#include "bench/ImportadorMedido.h"
#include "platform/family/base/CadastrosDF.h"
#include "platform/family/filiais/ServidorFiliais.h"
#include "platform/family/salvik/LeiauteImportacao.h"
#include "rules/importacao/CPPImportacaoRecurso.h"

namespace {

template <size_t N>
void Texto(char (&campo)[N], const char* texto) {
  std::memset(campo, 0, N);
  std::strncpy(campo, texto, N - 1);
}

void Semeia() {
  const std::string empresa = EmpresaBench::kEmpresa;
  if (const HRESULT hr = ServidorFiliais::GravaEmpresa(empresa, "Bench Ltda")) Falha("GravaEmpresa", hr);
  __MIDL___MIDL_itf_Brisel_0000_0003 filial;
  std::memset(&filial, 0, sizeof filial);
  filial.iCodigo = 1;
  Texto(filial.szCodigo, "F01");
  if (const HRESULT hr = ServidorFiliais::GravaFiliais(empresa, {filial})) Falha("GravaFiliais", hr);
  _RegContaPS conta;
  std::memset(&conta, 0, sizeof conta);
  conta.lIndCon = 200;
  Texto(conta.szCodigoUsado, "CC1");
  if (const HRESULT hr = GravaContasDF(empresa, 'G', {conta})) Falha("GravaContasDF", hr);

  CPPBufferDados hub;
  hub.Inicializa(empresa.c_str(), EmpresaBench::kUsuario, EmpresaBench::Sessao().lNumeroSessao);
  _REG_PP_SECAOPS secao;
  std::memset(&secao, 0, sizeof secao);
  Texto(secao.szCodigo, "S01");
  Texto(secao.szDescricao, "Usinagem");
  uint32_t ponteiro = 0;
  if (IQVPP_Secao* secoes = hub.GetISecao(); !secoes || secoes->Grava(0, secao, &ponteiro))
    Falha("the section", hub.GetHR());
  _REG_PP_TIPO_RECURSOPS tipo;
  std::memset(&tipo, 0, sizeof tipo);
  Texto(tipo.szCodigo, "TR1");
  Texto(tipo.szDescricao, "Torno");
  tipo.cTipo = 1;
  if (IQVPP_TipoRecurso* tipos = hub.GetITipoRecurso(); !tipos || tipos->Grava(0, tipo, &ponteiro))
    Falha("the resource type", hub.GetHR());
  hub.Finaliza();

  const LeiauteImportacao leiaute =
      LeiauteEmColunas("Padrao", {{CPPImportacaoRecurso::kLetraRecurso, 1, 13}}, "Campo ");
  if (!GravaLeiauteImportacao(empresa, "PP", "REC", leiaute)) Falha("GravaLeiauteImportacao", 0);
}

// `quantidade` valid lines, codes `prefixo` + number, in a file of the company's directory; its path.
CString GravaArquivoRecursos(const CString& diretorio, char prefixo, uint32_t quantidade) {
  std::string texto;
  texto.reserve(quantidade * 80);
  char linha[128];
  for (uint32_t i = 1; i <= quantidade; ++i) {
    std::snprintf(linha, sizeof linha, "R;%c%07u;Recurso %u;F01;1;S01;;12,5;CC1;10;95,5;;S;TR1\r\n", prefixo, i, i);
    texto += linha;
  }
  const CString caminho = diretorio + "recursos" + CString(std::string(1, prefixo).c_str()) + ".txt";
  GravaArquivo(caminho, std::vector<uint8_t>(texto.begin(), texto.end()));
  return caminho;
}


// Lines per second of one import.
double Importa(const CString& arquivo, uint32_t quantidade) {
  ImportadorMedido<CPPImportacaoRecurso> importador;
  const double segundos = ImportaMedido(importador, arquivo);
  std::printf("import of %7u resource lines %8.3f s %10.0f lines/s (saving %.3f s of it)\n", quantidade, segundos,
              quantidade / segundos, importador.segundosGravacao);
  return quantidade / segundos;
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t maior = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 100000;
  if (maior < 10 || maior > 1000000) Falha("lines (10 to 1000000)", maior);
  const uint32_t menor = maior / 10;
  double taxas[2] = {};
  for (const uint32_t quantidade : {menor, maior}) {
    EmpresaBench empresa(argc, argv);
    empresa.IniciaSessoes();
    Semeia();
    const CString arquivo = GravaArquivoRecursos(empresa.Diretorio(), quantidade == menor ? 'A' : 'B', quantidade);
    taxas[quantidade == maior] = Importa(arquivo, quantidade);
  }
  const double taxaMenor = taxas[0], taxaMaior = taxas[1];
  std::printf("lines per second, %u lines over %u lines: %.2f\n", maior, menor, taxaMaior / taxaMenor);
  return 0;
}
