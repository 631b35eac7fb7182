// The user server's stand-in answers from its file: users and permissions by their keys, the whole
// list allocated for the caller to free; unknown keys fail; a removed user reads as zeros; the
// master settings' sequence of calls.
#include <functional>

#include "platform/family/base/ServidorBase.h"
#include "platform/family/base/UsuarioDF.h"
#include "tests/platform/family/FamiliaSemeada.h"

namespace {

// Seeds two users for company TESTE before each test, stored in the order 12, 7 so that a key
// can't be mistaken for an index.
class UsuariosTest : public FamiliaSemeada<ServidorBase> {
 protected:
  void SetUp() override {
    FamiliaSemeada<ServidorBase>::SetUp();
    // Keys that are not positions: 7 with full access and branch 1 allowed, 12 without.
    std::vector<UsuarioDF> usuarios(2);
    // Clears every byte, so whatever isn't set below reads as 0, such as the permissions of user
    // 12.
    std::memset(usuarios.data(), 0, usuarios.size() * sizeof(UsuarioDF));
    usuarios[0].lChave = 12;
    Texto(usuarios[0].regUsuario.szNome, "Operador");
    usuarios[1].lChave = 7;
    Texto(usuarios[1].regUsuario.szNome, "Supervisor");
    usuarios[1].regUsuario.cUsuarioSupervisor = 1;
    usuarios[1].regPermissoes.cPermissao[1] = 1;
    ASSERT_EQ(GravaUsuariosDF("TESTE", usuarios), S_OK);
  }

  // Returns an initialised server, or null when creation fails, which callers must check. They
  // hand the pointer to a Liberador straight away.
  IQVDF_Usuario* Usuario() {
    IQVDF_Usuario* usuario = Cria<IQVDF_Usuario>(CLSID_QVDF_Usuario, IID_IQVDF_Usuario);
    if (usuario) {
      EXPECT_EQ(usuario->Inicializa(Sessao<_REG_DF_INICIALIZA_USUARIOPS>()), S_OK);
    }
    return usuario;
  }
};

}  // namespace

TEST_F(UsuariosTest, UsersAnswerByTheirKeysAndTheListAgreesWithTheReads) {
  Liberador<IQVDF_Usuario> usuario{Usuario()};
  ASSERT_NE(usuario.servidor, nullptr);

  // The master settings' sequence: the session user's permissions, then its rights record.
  _REG_DF_PERMISSOES_USUARIOPS permissoes{};
  ASSERT_EQ(usuario.servidor->LePermissoes(7, &permissoes), S_OK);
  // Reads the raw byte to fix the layout: the permissions start at offset 2, so branch 1 is at
  // offset 3.
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&permissoes)[2 + 1], 1);
  EXPECT_EQ(permissoes.cPermissao[2], 0);
  REGUSU_PS registro{};
  ASSERT_EQ(usuario.servidor->Le(7, &registro), S_OK);
  EXPECT_STREQ(registro.szNome, "Supervisor");
  // The flag stored by SetUp must land exactly on byte 155 of the record.
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&registro)[155], 1);
  // Reuses the record that still holds user 7, so the supervisor flag must go back from 1 to 0.
  ASSERT_EQ(usuario.servidor->Le(12, &registro), S_OK);
  EXPECT_STREQ(registro.szNome, "Operador");
  EXPECT_EQ(registro.cUsuarioSupervisor, 0);

  // Positions are not keys.
  std::memset(&registro, 0xAB, sizeof registro);
  EXPECT_EQ(usuario.servidor->Le(1, &registro), kFamiliaNaoEncontrado);
  EXPECT_EQ(usuario.servidor->Le(0, &registro), kFamiliaNaoEncontrado);
  // The fill survives, which shows that a failed read doesn't touch the caller's record.
  EXPECT_EQ(registro.cUsuarioSupervisor, 0xAB);
  EXPECT_EQ(usuario.servidor->LePermissoes(2, &permissoes), kFamiliaNaoEncontrado);

  _REG_DF_LISTA_USUARIOSPS* lista = nullptr;
  ASSERT_EQ(usuario.servidor->LeTodos(&lista), S_OK);
  ASSERT_NE(lista, nullptr);
  ASSERT_EQ(lista->usQuantidade, 2);
  // The two arrays run in parallel: the key at index i belongs to the record at index i, which
  // must match a single read byte for byte.
  for (int i = 0; i < lista->usQuantidade; ++i) {
    REGUSU_PS lido{};
    ASSERT_EQ(usuario.servidor->Le(lista->plChaves[i], &lido), S_OK);
    EXPECT_EQ(std::memcmp(&lido, &lista->pRegUsuarios[i], sizeof lido), 0);
  }
  // The arrays are separate allocations reached through the list, so they are freed before it.
  CoTaskMemFree(lista->plChaves);
  CoTaskMemFree(lista->pRegUsuarios);
  CoTaskMemFree(lista);

  // No users: an empty list with null arrays.
  ASSERT_EQ(GravaUsuariosDF("TESTE", {}), S_OK);
  // The server was initialised before the table was emptied, so the list must come from the file
  // as it is now. The pointer still holds the address freed above and has to be replaced.
  ASSERT_EQ(usuario.servidor->LeTodos(&lista), S_OK);
  ASSERT_NE(lista, nullptr);
  EXPECT_EQ(lista->usQuantidade, 0);
  EXPECT_TRUE(lista->plChaves == nullptr);  // packed at 2: compared, never bound
  EXPECT_TRUE(lista->pRegUsuarios == nullptr);
  CoTaskMemFree(lista);
}

TEST_F(UsuariosTest, InjectedFailureOfEachMethodIsAnsweredAndAllocatesNothing) {
  Liberador<IQVDF_Usuario> usuario{Usuario()};
  ASSERT_NE(usuario.servidor, nullptr);
  constexpr HRESULT kFalha = RPC_S_SERVER_UNAVAILABLE_HRESULT;
  REGUSU_PS registro;
  _REG_DF_PERMISSOES_USUARIOPS permissoes;
  // A marker address that is only compared, never read through. If it is unchanged after the
  // failures, LeTodos didn't store a list.
  _REG_DF_LISTA_USUARIOSPS* lista = reinterpret_cast<_REG_DF_LISTA_USUARIOSPS*>(&registro);
  // The labels are also the names given to FalhaMetodo, so they must match the server's method
  // names.
  const std::pair<const char*, std::function<HRESULT()>> metodos[] = {
      {"Le", [&] { return usuario.servidor->Le(7, &registro); }},
      {"LeTodos", [&] { return usuario.servidor->LeTodos(&lista); }},
      {"LePermissoes", [&] { return usuario.servidor->LePermissoes(7, &permissoes); }},
  };
  for (const auto& [nome, chamada] : metodos) {
    SCOPED_TRACE(nome);
    // Set just before the call it should fail, one method at a time.
    modulo_.Usuario.FalhaMetodo(nome, 1, kFalha);
    EXPECT_EQ(chamada(), kFalha);
  }
  EXPECT_EQ(lista, reinterpret_cast<_REG_DF_LISTA_USUARIOSPS*>(&registro));

  // Not initialised.
  Liberador<IQVDF_Usuario> novo{Cria<IQVDF_Usuario>(CLSID_QVDF_Usuario, IID_IQVDF_Usuario)};
  ASSERT_NE(novo.servidor, nullptr);
  // Key 7 is stored, so this answer comes from the skipped Inicializa and not from a missing user.
  EXPECT_EQ(novo.servidor->Le(7, &registro), kFamiliaNaoInicializado);
}

TEST_F(UsuariosTest, ARemovedUserReadsAsZerosAndLeavesTheListWhileAnUnknownKeyFails) {
  // User 9 keeps a name and a permission beside the removed mark, so the zeros read below can't
  // simply be what the file holds.
  std::vector<UsuarioDF> usuarios(2);
  std::memset(usuarios.data(), 0, usuarios.size() * sizeof(UsuarioDF));
  usuarios[0].lChave = 7;
  usuarios[1].lChave = 9;
  Texto(usuarios[1].regUsuario.szNome, "Antigo");
  usuarios[1].regPermissoes.cPermissao[1] = 1;
  usuarios[1].cRemovido = 1;
  ASSERT_EQ(GravaUsuariosDF("TESTE", usuarios), S_OK);
  Liberador<IQVDF_Usuario> usuario{Usuario()};
  ASSERT_NE(usuario.servidor, nullptr);

  REGUSU_PS registro;
  // Filled with 0xAB so that the zeros must have been written by the call, which succeeds for a
  // removed user.
  std::memset(&registro, 0xAB, sizeof registro);
  ASSERT_EQ(usuario.servidor->Le(9, &registro), S_OK);
  EXPECT_EQ(std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&registro), reinterpret_cast<uint8_t*>(&registro) + 160),
            std::vector<uint8_t>(160, 0));
  _REG_DF_PERMISSOES_USUARIOPS permissoes;
  std::memset(&permissoes, 0xAB, sizeof permissoes);
  ASSERT_EQ(usuario.servidor->LePermissoes(9, &permissoes), S_OK);
  EXPECT_EQ(permissoes.cPermissao[1], 0);
  // Key 8 was never stored, which is an error, unlike the removed key 9.
  EXPECT_EQ(usuario.servidor->Le(8, &registro), kFamiliaNaoEncontrado);

  _REG_DF_LISTA_USUARIOSPS* lista = nullptr;
  ASSERT_EQ(usuario.servidor->LeTodos(&lista), S_OK);
  ASSERT_NE(lista, nullptr);
  // Two users are stored but only the one still active is listed.
  ASSERT_EQ(lista->usQuantidade, 1);
  int32_t* const chaves = lista->plChaves;  // packed: copied out, never bound
  EXPECT_EQ(chaves[0], 7);
  // The copy points to the same block as lista->plChaves, so it is freed through one of them only.
  CoTaskMemFree(chaves);
  CoTaskMemFree(lista->pRegUsuarios);
  CoTaskMemFree(lista);
}
