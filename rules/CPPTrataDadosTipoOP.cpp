/*
 * Checks an order type: its code through the shared check, its account and active flag, then the
 * user rows. Each user row is tested for a user, for repetition and for three yes/no permissions.
 */
#include "rules/CPPTrataDadosTipoOP.h"

#include "rules/PPMensagensRegras.h"

using namespace PPMensagensRegras;

CPPTrataDadosTipoOP::~CPPTrataDadosTipoOP() = default;

bool CPPTrataDadosTipoOP::Consistir(TQVBaseParaDados* dados) {
  const CPPDadosTipoOP& tipoOP = DadosDe(dados);
  if (!ConsistirCodigo<&CPPServidores::GetITipoOP, &IQVPP_TipoOP::Existe>(tipoOP, {kCodigoTipoOPNaoVerificado}))
    return false;
  if (tipoOP.GetPonteiroContaContabil() == 0 && !Registra(kContaContabilObrigatoria, 3)) return false;
  // The flag's own message (21), not the shared check's.
  if (!VerificaAtivoInativo(static_cast<uint8_t>(tipoOP.GetAtivo())) && !Registra(kSituacaoInvalida)) return false;
  return ConsistirUsuarios(tipoOP);
}

bool CPPTrataDadosTipoOP::ConsistirUsuarios(const CPPDadosTipoOP& tipoOP) {
  // Counted by the list: an order type built row by row has no count in its record copy.
  const int quantidade = tipoOP.GetQuantidadeUsuario();
  for (int i = 0; i < quantidade; ++i) {
    const CPPDadosTipoOPUsuario linha = tipoOP.GetUsuario(i);
    const uint16_t usuario = linha.GetUsuario();
    if (usuario == 0 && !Registra(kUsuarioObrigatorio, 10)) return false;
    // The row is compared with the whole list, not just the rows before it, so both sides of a
    // repetition are recorded: users 5, 8, 5 give a message for the first and third rows when
    // checking goes on. The break keeps it to one message a row.
    for (int j = 0; j < quantidade; ++j) {
      if (j != i && tipoOP.GetUsuario(j).GetUsuario() == usuario) {
        if (!Registra(kUsuarioRepetido)) return false;
        break;
      }
    }
    for (uint8_t permissao :
         {static_cast<uint8_t>(linha.GetManutencao()), static_cast<uint8_t>(linha.GetCancelamento()),
          static_cast<uint8_t>(linha.GetInterrupcao())}) {
      if (!VerificaSimNao(permissao) && !AdicionaAcumuladoMsgErro()) return false;
    }
  }
  return true;
}
