/*
 * Holds one header and one link and moves links between memory and the library: the position of
 * the header found for a process is the first half of a link's key, the caller's record key the
 * second.
 */
#include "access/CPPInfoPlus.h"

int32_t CPPInfoPlus::Finaliza() {
  // Inicializa also passes here, so SetFlagProcesso has to be called again after it before links
  // can be read or written.
  header_.Limpa();
  vinculo_.Limpa();
  conexao_.Fecha();
  return CPPInicializa::Finaliza();
}

void CPPInfoPlus::OnInicializa() { conexao_.Abre(GetEmpresa(), GetUsuario(), GetNumeroSessao()); }

void CPPInfoPlus::SetFlagProcesso(IE_E_PROCESSO processo) {
  processo_ = processo;
  header_.Limpa();
  IE_HEADER_FILTRO_PS filtro{};
  filtro.cPorProcesso = 1;
  filtro.eProcesso = processo;
  CIEArrayPonteiros ponteiros;
  BuscaPtrsIEHeader(filtro, ponteiros);
  if (ponteiros.GetQuantidade() > 0) LeIEHeader(ponteiros.GetPosicoes()[0], header_);
}

void CPPInfoPlus::SetDadosInfoPlus(uint32_t chave) {
  if (header_.GetPosicao() <= 0) return;
  // A record without a link must not keep the values of the one loaded before.
  vinculo_.Limpa();
  BuscaVinculoByOrigem({header_.GetPosicao(), chave}, vinculo_);
}

void CPPInfoPlus::GravaInfoPlus(uint32_t chave) {
  if (header_.GetPosicao() <= 0 || vinculo_.IsCamposVazios()) return;
  // The held link keeps the new key: after copying 5 to 9, vinculo_ belongs to 9.
  vinculo_.SetOrigem({header_.GetPosicao(), chave});
  GravaCamposVinculo(vinculo_);
}

void CPPInfoPlus::CopiarInfoPlus(uint32_t chaveOrigem, uint32_t chaveDestino) {
  SetDadosInfoPlus(chaveOrigem);
  GravaInfoPlus(chaveDestino);
}
