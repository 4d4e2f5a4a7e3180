// The follow-up of the NF-e issued in EPEC contingency: the list, and the preparation of a run (the
// regeneration in the database, the key lists) with the stop of a failing regeneration. The resolve itself
// is the server-mode manager's (tests/edoc_server).
#include "platform/core/Errors.h"
#include "tests/fiscal_services/EpecFixture.h"

using namespace korva;
using namespace korva::fiscal_services;

namespace {

using AcompanhamentoEpec = test::AcompanhamentoEpecFixture;

TEST_F(AcompanhamentoEpec, TheListHoldsTheEpecInvoicesNotAuthorisedAndTheOnesSent)
{
    nota(1, 101, QStringLiteral("P"));
    nota(2, 102, QStringLiteral("R"));
    nota(3, 103, QStringLiteral("D"));                // in keying: only listed once sent from the follow-up
    nota(4, 104, QStringLiteral("A"));                // authorised
    nota(5, 105, QStringLiteral("P"), 1);             // normal emission
    nota(6, 100, QStringLiteral("D"), 1);             // sent from the follow-up, back in normal emission
    ListaContingenciaEpec l = leNotasContingenciaEpec(conn());
    ASSERT_EQ(l.notas.size(), 2u);
    EXPECT_EQ(l.notas[0].numeroDocumento.toInt(), 101);
    EXPECT_EQ(l.notas[1].numeroDocumento.toInt(), 102);
    EXPECT_EQ(l.qtdTotal, 2);
    EXPECT_EQ(l.qtdErros, 2);
    EXPECT_EQ(l.qtdAutorizados, 0);
    const NotaContingenciaEpec &n = l.notas[0];
    EXPECT_EQ(n.sel, 1);
    EXPECT_EQ(n.modelo, "55");
    EXPECT_EQ(n.especie, "NFE");
    EXPECT_EQ(n.nomeDest, QStringLiteral("Açougue Boa Carne Ltda"));
    EXPECT_EQ(n.codigoEntidadeDest.toInt(), 5001);
    EXPECT_EQ(n.criacao, "FATURISTA 15/12/2026");
    EXPECT_EQ(n.chaveAcesso, chave(101));
    EXPECT_DOUBLE_EQ(n.valorTotal, 1500.25);

    for (int id : {3, 4, 6})
        conn().execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, :ID)"), db::Params{{QStringLiteral("ID"), id}});
    l = leNotasContingenciaEpec(conn());
    ASSERT_EQ(l.notas.size(), 5u);
    const int ordem[] = {100, 101, 102, 103, 104};
    const int sel[] = {1, 1, 1, 1, 0};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(l.notas[size_t(i)].numeroDocumento.toInt(), ordem[i]);
        EXPECT_EQ(l.notas[size_t(i)].sel, sel[i]);
    }
    EXPECT_EQ(l.qtdTotal, 5);
    EXPECT_EQ(l.qtdErros, 2);
    EXPECT_EQ(l.qtdAutorizados, 1);
    EXPECT_EQ(textoDocumentosEnviados(3, 5), "3 / 5");
}

// "Resolver" prepares the run: each selected invoice rebuilt from its own source items, in list order ('FE' both
// species and descriptions), and put in key lists 1 and 2; lists 1 and 10 start empty, list 2 keeps what an
// earlier run sent. "Transmitir" marks without rebuilding.
TEST_F(AcompanhamentoEpec, ThePreparationRegeneratesAndMarksTheSelection)
{
    nota(1, 101, QStringLiteral("P"));
    nota(2, 102, QStringLiteral("P"));
    nota(3, 103, QStringLiteral("R"), 4, QStringLiteral("FE"));
    exec("INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO) VALUES (12, 901, 7)");
    exec("INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO) VALUES (11, 901, 7)");
    exec("INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO) VALUES (99, 903, 7)");
    exec("INSERT INTO KORVA_PEC.ITEM_ESPECIE_NOTA (ID_ITEM_ESPECIE_NOTA, SEQUENCIAL_NOTA_ENTRADA) VALUES (31, 903)");
    exec("INSERT INTO KORVA_PEC.ITEM_DESCRICAO_NOTA (ID_ITEM_DESCRICAO_NOTA, SEQUENCIAL_NOTA_ENTRADA) VALUES (32, 903)");
    exec("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 777)");
    exec("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (10, 778)");
    exec("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 2)");

    preparaSelecaoEpec(conn(), {1, 3}, true);
    EXPECT_EQ(regeracoes(), (QStringList{QStringLiteral("F:nota 901"), QStringLiteral("F:item 11"), QStringLiteral("F:item 12"),
                                         QStringLiteral("FE:nota 903"), QStringLiteral("FE:item 31"), QStringLiteral("FE:item 32")}));
    EXPECT_EQ(listaChaves(1), (QList<int>{1, 3}));
    EXPECT_EQ(listaChaves(2), (QList<int>{1, 2, 3}));
    EXPECT_EQ(listaChaves(10), QList<int>());

    preparaSelecaoEpec(conn(), {2}, false);
    EXPECT_EQ(regeracoes().size(), 6) << "nothing rebuilt without Resolver";
    EXPECT_EQ(listaChaves(1), QList<int>{2});
}

TEST_F(AcompanhamentoEpec, AFailingRegenerationStopsThePreparationThere)
{
    nota(1, 101, QStringLiteral("P"));
    nota(2, 102, QStringLiteral("P"), 4, QStringLiteral("XX"));
    nota(3, 103, QStringLiteral("P"));
    try {
        preparaSelecaoEpec(conn(), {1, 2, 3}, true);
        FAIL() << "the regeneration should fail";
    } catch (const core::Exception &e) {
        EXPECT_TRUE(e.message().contains(u"Origem \"XX\" da nota fiscal desconhecida")) << e.message().toStdString();
    }
    // The first one was rebuilt and committed and is marked; nothing of the second stays.
    EXPECT_EQ(regeracoes(), QStringList{QStringLiteral("F:nota 901")});
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(listaChaves(1), QList<int>{1});
    EXPECT_EQ(listaChaves(2), QList<int>{1});
    EXPECT_THROW(RegeraNFe(conn(), 404), core::Exception);
}

} // namespace
