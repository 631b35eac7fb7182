// The listing of SementeDemo.h: every line comes from a call of a server that the hub created and
// initialised for the session, or, for the accounting side, that the posting's participant reader
// created, so what it shows is what the module's readers receive.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "access/CPPServidores.h"
#include "demo/SementeDemo.h"
#include "foundation/QVData.h"
#include "platform/com/bstr.h"
#include "platform/com/taskmem.h"
#include "platform/family/comum/ConsultaFamilia.h"
#include "platform/family/estoque/InterfacesEstoque.h"
#include "platform/family/vendas/RegistrosPedido.h"
#include "rules/contabilizacao/CESIntegracaoContabil.h"

namespace {

// The price tables that MostraProdutos asks for, one LeProduto call each per product. A number
// added here adds one more price to the product's line.
constexpr uint16_t kTabelasPreco[] = {1, 2};

// Prints the failed call and answers false, so that a caller can report and leave in one return.
// The cast to unsigned lets a negative HRESULT print as its eight hexadecimal digits, for example
// 0x80004005.
bool Falha(const char* chamada, HRESULT hr) {
  printf("  %s answers 0x%08X\n", chamada, static_cast<unsigned>(hr));
  return false;
}

// The result is a std::string and not the local buffer. The temporaries that callers build inside
// a printf live until that statement ends, so two dates can stand in one call through c_str().
std::string Data(uint16_t usData) {
  char texto[11];
  return QVDataParaTexto(usData, texto, true);
}

// Two decimals of a currency value (four).
std::string Quantia(CY valor) {
  // A currency value holds ten-thousandths, so dividing by 100 leaves hundredths and drops the
  // rest without rounding: 12.3456 is held as 123456, becomes 1234 and prints as 12.34.
  const int64_t centesimos = valor.int64 / 100;
  const int64_t absoluto = centesimos < 0 ? -centesimos : centesimos;
  char texto[32];
  // The sign is printed apart from the digits because the whole part alone can lose it: -0.50
  // gives -50 hundredths, whose whole part is 0. A value that truncates to zero hundredths, such
  // as -0.0050, prints as 0.00 without a sign.
  snprintf(texto, sizeof texto, "%s%" PRId64 ".%02d", centesimos < 0 ? "-" : "", absoluto / 100,
           static_cast<int>(absoluto % 100));
  return texto;
}

// Makes its three reads before it prints, so a failure in one of them leaves the failure's line
// and no partial branch line. The interface pointer comes from the hub and is not released here,
// which holds for the other functions that take the hub too.
bool MostraFilial(CPPServidores& hub) {
  IQVCN_Filial* filial = hub.GetIFilial();
  if (!filial) return Falha("GetIFilial", hub.GetHR());
  __MIDL___MIDL_itf_Brisel_0000_0003 registro;
  _REG_CN_PERIODOPS periodo{};
  _REG_CN_PARAMETROSPS parametros{};
  if (const HRESULT hr = filial->Le(kDemoFilial, &registro); FAILED(hr)) return Falha("IQVCN_Filial::Le", hr);
  if (const HRESULT hr = filial->LePeriodoAberto(&periodo); FAILED(hr))
    return Falha("IQVCN_Filial::LePeriodoAberto", hr);
  if (const HRESULT hr = filial->LeParametros(&parametros); FAILED(hr))
    return Falha("IQVCN_Filial::LeParametros", hr);
  printf("  branch %u %s \"%s\" (%s): open period %s-%s, sales-order integration %s\n", registro.iCodigo,
         registro.szCodigo, registro.szNomeFantasia, registro.szLocalizacao, Data(periodo.usDataInferior).c_str(),
         Data(periodo.usDataSuperior).c_str(), parametros.cIntegraPedidos ? "on" : "off");
  return true;
}

// The server answers one list with two parallel arrays, keys and records, where index i is the
// same user in both. The list and its arrays are this function's to free once LeTodos succeeds.
bool MostraUsuarios(CPPServidores& hub) {
  IQVDF_Usuario* usuario = hub.GetIUsuario();
  if (!usuario) return Falha("GetIUsuario", hub.GetHR());
  _REG_DF_LISTA_USUARIOSPS* lista = nullptr;
  if (const HRESULT hr = usuario->LeTodos(&lista); FAILED(hr)) return Falha("IQVDF_Usuario::LeTodos", hr);
  // A failure inside the loop is kept in this flag instead of returned at once, so that control
  // still reaches the frees below.
  bool ok = true;
  for (uint16_t i = 0; ok && i < lista->usQuantidade; ++i) {
    const REGUSU_PS& registro = lista->pRegUsuarios[i];
    _REG_DF_PERMISSOES_USUARIOPS permissoes;
    if (const HRESULT hr = usuario->LePermissoes(static_cast<uint16_t>(lista->plChaves[i]), &permissoes); FAILED(hr)) {
      ok = Falha("IQVDF_Usuario::LePermissoes", hr);
      break;
    }
    std::string filiais;
    // The index is printed as the branch number and entry 0 is passed over: with entries 1 and 3
    // set the text is "1, 3". The bound is a size in bytes, which equals the number of entries
    // only while an entry takes one byte.
    for (size_t n = 1; n < sizeof permissoes.cPermissao; ++n)
      if (permissoes.cPermissao[n]) filiais += (filiais.empty() ? "" : ", ") + std::to_string(n);
    printf("  user %d %s (%s): %sbranches allowed: %s\n", lista->plChaves[i], registro.szApelido, registro.szNome,
           registro.cUsuarioSupervisor ? "full access, " : "", filiais.empty() ? "none" : filiais.c_str());
  }
  // The two arrays go before the list, since their addresses are read from it.
  CoTaskMemFree(lista->plChaves);
  CoTaskMemFree(lista->pRegUsuarios);
  CoTaskMemFree(lista);
  return ok;
}

// Takes the units' pointers to run from 1 to the quantity without a gap. A pointer that cannot be
// read ends the listing with a failure, and then none of the units gathered so far is printed.
bool MostraUnidades(IQVDF_Produto* produto) {
  uint32_t quantidade = 0;
  if (const HRESULT hr = produto->QuantidadeUnidadesMedida(&quantidade); FAILED(hr))
    return Falha("IQVDF_Produto::QuantidadeUnidadesMedida", hr);
  std::string unidades;
  for (uint32_t ponteiro = 1; ponteiro <= quantidade; ++ponteiro) {
    _REG_UNIDADES_MEDIDAPS unidade;
    if (const HRESULT hr = produto->LeUnidadeMedida(static_cast<int32_t>(ponteiro), &unidade); FAILED(hr))
      return Falha("IQVDF_Produto::LeUnidadeMedida", hr);
    unidades += std::string(ponteiro > 1 ? "; " : "") + std::to_string(ponteiro) + " " + unidade.szCodigo + " " +
                unidade.szDescricao + " (" + std::to_string(unidade.cCasasDecimais) + " decimals)";
  }
  printf("  units: %s\n", unidades.c_str());
  return true;
}

// The grid's items in order: every number from 1 that the grid server holds.
bool ItensGrade(IQVDF_GradesProduto* grades, uint16_t grade, std::string& itens) {
  for (uint16_t numero = 1;; ++numero) {
    _REG_ITENS_GRADE_PRODUTOPS item;
    const HRESULT hr = grades->LeItemGrade(grade, numero, &item);
    // The items have no count to ask for, so the first number not found ends them: with items 1 to
    // 3, the call for 4 answers not found and the function succeeds. Not found at number 1 falls
    // through to the failure below, so a grid without items is reported as an error.
    if (hr == kFamiliaNaoEncontrado && numero > 1) return true;
    if (FAILED(hr)) return Falha("IQVDF_GradesProduto::LeItemGrade", hr);
    itens += std::string(numero > 1 ? ", " : "") + item.szCodigoItemGrade + " " + item.szNomeItemGrade;
  }
}

bool MostraProdutos(CPPServidores& hub) {
  IQVDF_Produto* produto = hub.GetIProduto();
  if (!produto) return Falha("GetIProduto", hub.GetHR());
  IQVDF_GradesProduto* grades = hub.GetIGradeProduto();
  if (!grades) return Falha("GetIGradeProduto", hub.GetHR());
  if (!MostraUnidades(produto)) return false;
  uint32_t quantidade = 0;
  const BSTR todos = SysAllocString(u"X");
  const HRESULT hrQuantidade = produto->QuantidadeProdutos(todos, 0, &quantidade);
  // Freed before the HRESULT is tested, so the string is released on the failure path as well.
  SysFreeString(todos);
  if (FAILED(hrQuantidade)) return Falha("IQVDF_Produto::QuantidadeProdutos", hrQuantidade);
  // The buffer is sized by the count just read, and the same count is passed on so that the server
  // knows how many pointers fit.
  std::vector<uint32_t> ponteiros(quantidade);
  if (const HRESULT hr = produto->PonteirosProdutos(quantidade, ponteiros.data()); FAILED(hr))
    return Falha("IQVDF_Produto::PonteirosProdutos", hr);
  for (const uint32_t ponteiro : ponteiros) {
    _REG_PRODUTOPS registro;
    std::string precos;
    // Each turn overwrites the same record and keeps only its price as text. After the loop the
    // record is that of the last table, and the code, name, unit and grid printed below come from
    // it.
    for (const uint16_t tabela : kTabelasPreco) {
      if (const HRESULT hr = produto->LeProduto(static_cast<int32_t>(ponteiro), tabela, &registro); FAILED(hr))
        return Falha("IQVDF_Produto::LeProduto", hr);
      precos += std::string(precos.empty() ? "" : ", ") + "table " + std::to_string(tabela) + " " +
                Quantia(registro.vPrecoVendaV8);
    }
    _REG_UNIDADES_MEDIDAPS unidade;
    if (const HRESULT hr = produto->LeUnidadeMedida(registro.iPonteiroUnidadeMedidaEstoque, &unidade); FAILED(hr))
      return Falha("IQVDF_Produto::LeUnidadeMedida", hr);
    std::string grade;
    // Pointer 0 stands for a product without a grid, whose line then leaves the grid part out.
    if (registro.iPonteiroGrade1 != 0) {
      std::string itens;
      // ItensGrade has already printed its own failure, so nothing is reported a second time here.
      if (!ItensGrade(grades, registro.iPonteiroGrade1, itens)) return false;
      grade = ", grid " + std::to_string(registro.iPonteiroGrade1) + ": " + itens;
    }
    printf("  product %u %s (%s), unit %s%s; prices: %s\n", ponteiro, registro.szCodigo, registro.szNome,
           unidade.szCodigo, grade.c_str(), precos.c_str());
  }
  return true;
}

// The requester, and the users of the branch who may name it.
bool MostraRequerente(CPPServidores& hub) {
  IQVDF_Requerente* requerente = hub.GetIRequerente();
  if (!requerente) return Falha("GetIRequerente", hub.GetHR());
  tagREG_REQUERENTEPS registro;
  if (const HRESULT hr = requerente->Le(kDemoRequerente, &registro); FAILED(hr))
    return Falha("IQVDF_Requerente::Le", hr);
  std::string usuarios;
  // Asks for users 1 and 2 one by one, with the requester's own branch in the filter, and names a
  // user when the answered list holds this requester's position.
  for (uint16_t usuario = 1; usuario <= 2; ++usuario) {
    _REG_DF_FILTRO_REQUERENTEPS filtro{};
    filtro.usPonteiroFilial = registro.iPonteiroFilial;
    filtro.usUsuario = usuario;
    _REG_DF_LISTA_REQUERENTESPS lista{};
    if (const HRESULT hr = requerente->BuscaPorUsuario(filtro, &lista); FAILED(hr))
      return Falha("IQVDF_Requerente::BuscaPorUsuario", hr);
    for (uint32_t i = 0; i < lista.ulQtd; ++i)
      if (lista.pregRequerentes[i].lPosicao == registro.lPosicao)
        usuarios += (usuarios.empty() ? "" : ", ") + std::to_string(usuario);
    // Only the array was allocated for the answer; the list itself is a local, made anew for each
    // user.
    CoTaskMemFree(lista.pregRequerentes);
  }
  printf("  requester %d %s (%s): branch %u, users %s\n", registro.lPosicao, registro.szApelido, registro.szNome,
         registro.iPonteiroFilial, usuarios.empty() ? "none" : usuarios.c_str());
  return true;
}

// The storage places, each with its storage group.
bool MostraLocais(CPPServidores& hub) {
  IQVES_Armazenagem* armazenagem = hub.GetIArmazenagem();
  if (!armazenagem) return Falha("GetIArmazenagem", hub.GetHR());
  const BSTR todos = SysAllocString(u"X");
  uint32_t quantidade = 0;
  const HRESULT hrQuantidade = armazenagem->QuantidadeLocais(todos, 0, &quantidade);
  SysFreeString(todos);
  if (FAILED(hrQuantidade)) return Falha("IQVES_Armazenagem::QuantidadeLocais", hrQuantidade);
  for (uint32_t ponteiro = 1; ponteiro <= quantidade; ++ponteiro) {
    _REG_ES_LOCAISPS local;
    if (const HRESULT hr = armazenagem->LeLocal(static_cast<int32_t>(ponteiro), &local, 0); FAILED(hr))
      return Falha("IQVES_Armazenagem::LeLocal", hr);
    // The group is named by the classification's text before its first ".".
    const std::string classificacao = local.szClassificacao;
    // Without a "." find answers npos and substr keeps the whole text, so the classification then
    // names the group by itself; "A.01" would give "A".
    const std::string nomeGrupo = classificacao.substr(0, classificacao.find('.'));
    // Each char becomes one UTF-16 unit, with no code page conversion, so the name is expected to
    // be plain ASCII.
    const BSTR prefixo = SysAllocString(std::u16string(nomeGrupo.begin(), nomeGrupo.end()).c_str());
    _REG_ES_GRUPO_ARMAZENAGEMPS grupo;
    const HRESULT hrGrupo = armazenagem->LeGrupoArmazenagem(prefixo, &grupo);
    SysFreeString(prefixo);
    if (FAILED(hrGrupo)) return Falha("IQVES_Armazenagem::LeGrupoArmazenagem", hrGrupo);
    printf("  storage place %d %s (%s): classification %s, group %s of branch %u\n", local.lPosicao, local.szCodigo,
           local.szNome, local.szClassificacao, grupo.szCodigo, grupo.iPonteiroFilial);
  }
  return true;
}

bool MostraSaldos(CPPServidores& hub) {
  IQVES_Movimento* movimento = hub.GetIMovimento();
  if (!movimento) return Falha("GetIMovimento", hub.GetHR());
  uint32_t quantidade = 0;
  // The count and the read that follows must be given the same branch and the same second
  // argument, because the count sizes the buffer that the read fills.
  if (const HRESULT hr = movimento->QuantidadeSaldosFilial(kDemoFilial, 1, &quantidade); FAILED(hr))
    return Falha("IQVES_Movimento::QuantidadeSaldosFilial", hr);
  std::vector<_REG_ES_SALDOS_PRODUTOSPS> saldos(quantidade);
  if (const HRESULT hr = movimento->LeSaldosFilial(kDemoFilial, 1, quantidade, saldos.data()); FAILED(hr))
    return Falha("IQVES_Movimento::LeSaldosFilial", hr);
  printf("  balances of branch %u:\n", kDemoFilial);
  for (const _REG_ES_SALDOS_PRODUTOSPS& saldo : saldos) {
    // The record starts with the balance's whole key.
    _REG_ES_CHAVE_SALDOPS chave;
    // Copying the leading bytes into a key of its own avoids reading the balance through a pointer
    // of another type. It depends on the key staying at the start of the record with the same
    // layout.
    std::memcpy(&chave, &saldo, sizeof chave);
    printf("    product %u, grid item %u, place %u, stock type %u: %s\n", chave.regPosicaoProduto.lPonteiroProduto,
           chave.regPosicaoProduto.iPonteiroItemGrade1, chave.iPonteiroLocalArmazenagem, chave.cTipoEstoque,
           Quantia(saldo.vQuantidade).c_str());
  }
  return true;
}

bool MostraPedido(CPPServidores& hub) {
  IQVFT_Pedido* servidor = hub.GetIPedido();
  if (!servidor) return Falha("GetIPedido", hub.GetHR());
  tagREG_PEDIDOPS* pedido = nullptr;
  if (const HRESULT hr = servidor->LePedido(kDemoPedido, -1, &pedido); FAILED(hr))
    return Falha("IQVFT_Pedido::LePedido", hr);
  printf("  sales order %u %s: client %d, branch %u, emitted %s, due %s\n", kDemoPedido,
         pedido->szOrdemCompraCliente, pedido->lPonteiroCliente, pedido->iPonteiroFilial,
         Data(pedido->iDataEmissao).c_str(), Data(pedido->iDataEntrega).c_str());
  for (uint16_t i = 0; i < pedido->iQtdItens; ++i) {
    const tagREG_ITENSPEDIDOPS& item = pedido->pregItens[i];
    printf("    item %u: product %u, grid item %u, quantity %s, programmed %s, due %s\n", i,
           item.regPosProdutoServico.lPonteiroProduto, item.regPosProdutoServico.iPonteiroItemGrade1,
           Quantia(item.vQuantidade).c_str(), Quantia(item.vQuantidadeProgramada).c_str(),
           Data(item.iDataEntrega).c_str());
  }
  // First what the order's record points to, its items among it, and then the record itself: the
  // other way round the release would read freed memory. The items must therefore be printed
  // before this.
  LiberaRegistroPedidoFT(pedido);
  CoTaskMemFree(pedido);
  return true;
}

// Four decimals of a currency value, as a percentage.
std::string Percentual(CY valor) {
  // Whole part and two decimals, cut and not rounded: 18.5 is held as 185000, giving 18 and 5000 /
  // 100 = 50, so "18.50%". Unlike Quantia it does not treat the sign apart, so it expects rates of
  // zero or more.
  char texto[32];
  snprintf(texto, sizeof texto, "%" PRId64 ".%02d%%", valor.int64 / 10000, static_cast<int>(valor.int64 % 10000 / 100));
  return texto;
}

// The customer as the production posting reads it: through its account of the ledger chart.
bool MostraParticipante() {
  // This reader is created here and not by the hub, so it needs its own Inicializa, with the
  // company given by name, before the account can be read.
  CESIntegracaoContabil integracao;
  if (const HRESULT hr = integracao.Inicializa("DEMO", 1, 1); FAILED(hr))
    return Falha("CESIntegracaoContabil::Inicializa", hr);
  RegParticipanteConta registro;
  integracao.LimpaRegistro(&registro);
  // The account number is the key of the read and goes in after the record is cleared; set
  // earlier, it would be wiped.
  registro.lNumeroConta = kDemoContaCliente;
  // Stricter than the FAILED tests elsewhere: a success code other than S_OK, such as S_FALSE,
  // also counts as a failure, so the record is printed only after a full S_OK.
  if (const HRESULT hr = integracao.LeParticipanteConta(&registro); hr != S_OK)
    return Falha("CESIntegracaoContabil::LeParticipanteConta", hr);
  printf("  account %d %s: participant %d \"%s\", type %c, %s, %s, taxpayer %s\n", registro.lNumeroConta,
         registro.szCodigoConta, registro.lParticipante, registro.szNome, registro.cTipo,
         registro.cPessoa == 'F' ? "person" : "company", registro.cSituacao == 'A' ? "active" : "inactive",
         registro.szCnpjCpf);
  printf("    %s, %s %s, %s - %s/%s, postal code %s\n", registro.szEstadoCivil, registro.szLogradouro, registro.szNumero,
         registro.szBairro, registro.szCidade, registro.szUF, registro.szCep);
  printf("    tax rates %s: %s %s %s %s %s\n", registro.szTextoAliquota, Percentual(registro.vAliquota1).c_str(),
         Percentual(registro.vAliquota2).c_str(), Percentual(registro.vAliquota3).c_str(),
         Percentual(registro.vAliquota4).c_str(), Percentual(registro.vAliquota5).c_str());
  return true;
}

}  // namespace

// Runs the parts in a fixed order and answers true only if each of them succeeded. The call stands
// to the left of && on purpose: with "ok && MostraUsuarios(hub)" a first failure would skip the
// parts after it, while this way one failing server still leaves the others listed.
bool MostraDemo(CPPServidores& hub) {
  printf("\nCompany DEMO as the family's servers answer it:\n");
  bool ok = MostraFilial(hub);
  ok = MostraUsuarios(hub) && ok;
  ok = MostraProdutos(hub) && ok;
  ok = MostraRequerente(hub) && ok;
  ok = MostraLocais(hub) && ok;
  ok = MostraSaldos(hub) && ok;
  ok = MostraPedido(hub) && ok;
  ok = MostraParticipante() && ok;
  return ok;
}
