// A company for the rules' tests: sessions open, the module's classes registered, and the records
// the shared checks read seeded. Base system: a product with two grids (sizes 1-3, colours kept as
// 7, 4, 9), one without grids, one held for others, a service; user 7 (supervisor, branch 1) and a
// removed user; an active and an inactive requester. Inventory: an active location (1) and an
// inactive one (2), and a production entry with batch 1 and volume 1. Module, through hub_: an
// active ([0]) and an inactive ([1]) order type, process, resource, flow (one step over the active
// process) and maintenance plan (of the active resource), and one collection.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "access/CPPBufferDados.h"
#include "rules/CPPTrataDados.h"
#include "platform/family/estoque/ServidorEstoque.h"
#include "tests/server/cadastros/EmpresaCadastros.h"
#include "tests/support/CamposTeste.h"

class EmpresaRegras : public EmpresaCadastros {
 public:
  static constexpr uint16_t kFilial = 1;
  static constexpr uint16_t kGradeTamanho = 5;
  static constexpr uint16_t kGradeCor = 6;
  static constexpr int32_t kProdutoComGrades = 10;  // grids 1 (sizes) and 2 (colours), no third
  static constexpr int32_t kProdutoSemGrade = 20;
  static constexpr int32_t kProdutoDeTerceiros = 30;  // held for others, no grids
  static constexpr int32_t kServico = 1;
  static constexpr uint16_t kUsuarioRemovido = 9;
  static constexpr int32_t kRequisitanteAtivo = 5;
  static constexpr int32_t kRequisitanteInativo = 6;
  static constexpr int32_t kLocalAtivo = 1;
  static constexpr int32_t kLocalInativo = 2;

 protected:
  void SetUp() override;
  void TearDown() override;

  // A rule object initialised for the session; its hub lets go of the classes before the server's
  // run ends, in TearDown.
  template <class Regra>
  Regra& NovaRegra() {
    auto regra = std::make_shared<Regra>();
    regra->Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
    regras_.push_back(regra);
    return *regra;
  }
  // An order of the active type for the product without grids, emitted on the pinned day at branch
  // 1, over the active process (which receives reports), with `item` as its one item; its key (0
  // and a failure when the order class refuses it).
  uint32_t GravaOP(_REG_VARMO_OP_ITEMPS item);
  // An order of 10 emitted on the pinned day, which the open period then holds (GravaOP above).
  uint32_t OrdemDe10();
  // The same with `produto` (no grids) and the order's `quantidade` steps.
  uint32_t GravaOP(_REG_VARMO_OP_ITEMPS item, int32_t produto, _REG_VARMO_OP_PROCESSOPS* processos,
                   uint16_t quantidade);
  // The same for a product with its grid items, with a process flow and a collection (0: none).
  uint32_t GravaOP(_REG_VARMO_OP_ITEMPS item, _REG_POSICAO_PRODUTOPS produto, _REG_VARMO_OP_PROCESSOPS* processos,
                   uint16_t quantidade, int32_t fluxo, int32_t colecao);
  // Saves the report through the order handler of a child process with a session of its own, as
  // another program of the company would; a failure of the test when it is not saved. The server's
  // run stays idle meanwhile, and the child calls no class through it. Call it inside
  // ASSERT_NO_FATAL_FAILURE.
  static void GravaApontamentoEmOutroProcesso(const _REG_VARMO_OP_APONTAMENTO& relato);
  // The branch server's company record and branch kFilial under `codigo`, so that a look-up of the
  // branch by code (as the importers make) finds it. Call it inside ASSERT_NO_FATAL_FAILURE.
  static void SemeiaFilialComCodigo(const char* codigo);

  ServidorEstoque estoque_;
  CPPBufferDados hub_;  // initialised with the session; saves through the module's classes
  int32_t tipoOP_[2]{}, processo_[2]{}, recurso_[2]{}, fluxo_[2]{}, plano_[2]{};
  int32_t colecao_ = 0;
  std::vector<std::shared_ptr<CPPTrataDados>> regras_;

 private:
  void SemeiaFamilia();
  void SemeiaModulo();
  void PostaMovimento();
};
