// The follow-up of the NF-e issued in EPEC contingency, against the document-manager stand-in: the list,
// the regeneration in the database, the resolve once the company is back in normal emission (two
// authorised, one still refused with its message), and the stops: a failing regeneration, a manager that
// is not in normal mode, an invoice without a key.
#include "platform/core/Errors.h"
#include "tests/fiscal_services/EpecFixture.h"

using namespace korva;
using namespace korva::fiscal_services;
using korva::standins::DesfechoGerenciador;
using korva::standins::FamiliaDocumento;
using korva::standins::GerenciadorDocumentosStandin;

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

// Three EPEC invoices registered at the server: "Resolver" rebuilds each from its source items and resolves
// it; two are authorised, the third is refused by the authority and stays in processing with its message.
TEST_F(AcompanhamentoEpec, ResolvingRegeneratesAndAuthorisesTheRegisteredInvoices)
{
    nota(1, 101, QStringLiteral("P"));
    nota(2, 102, QStringLiteral("P"));
    nota(3, 103, QStringLiteral("R"), 4, QStringLiteral("FE"));
    exec("INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO) VALUES (12, 901, 7)");
    exec("INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO) VALUES (11, 901, 7)");
    exec("INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO) VALUES (21, 902, 7)");
    exec("INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO) VALUES (99, 903, 7)");
    exec("INSERT INTO KORVA_PEC.ITEM_ESPECIE_NOTA (ID_ITEM_ESPECIE_NOTA, SEQUENCIAL_NOTA_ENTRADA) VALUES (31, 903)");
    exec("INSERT INTO KORVA_PEC.ITEM_DESCRICAO_NOTA (ID_ITEM_DESCRICAO_NOTA, SEQUENCIAL_NOTA_ENTRADA) VALUES (32, 903)");
    registraNoServidor({101, 102, 103});
    servidor.programaChave(chave(103), DesfechoGerenciador::rejeita(QStringLiteral("531"),
                                                                    QStringLiteral("Rejeicao: Total da BC ICMS difere do somatorio dos itens")));
    exec("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 777)");
    exec("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (10, 778)");

    const ListaContingenciaEpec antes = leNotasContingenciaEpec(conn());
    ASSERT_EQ(antes.notas.size(), 3u);
    std::vector<NotaResolve> selecao;
    for (const NotaContingenciaEpec &n : antes.notas)
        selecao.push_back({n.idNotaFiscal, n.chaveAcesso, n.numeroDocumento});
    int passos = 0;
    bool limpou = false;
    std::vector<RetornoResolveEpec> retornos;
    ASSERT_TRUE(TransmiteSelecao(conn(), cliente, 1, selecao, true, registro(), [&] { limpou = true; }, [&] { ++passos; }, &retornos));

    // Each invoice rebuilt from its own source items, in list order; 'FE' both species and descriptions.
    EXPECT_EQ(regeracoes(), (QStringList{QStringLiteral("F:nota 901"), QStringLiteral("F:item 11"), QStringLiteral("F:item 12"), QStringLiteral("F:nota 902"),
                                         QStringLiteral("F:item 21"), QStringLiteral("FE:nota 903"), QStringLiteral("FE:item 31"), QStringLiteral("FE:item 32")}));
    EXPECT_TRUE(limpou);
    EXPECT_EQ(passos, 3);
    EXPECT_EQ(pedidos(QStringLiteral("nfe/resolve")), 3);
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(campo("SITUACAO", id).toString(), "A");
        EXPECT_EQ(campo("NUMERO_PROTOCOLO", id).toString(), servidor.documento(chave(100 + id))->protocolo);
        EXPECT_FALSE(campo("DATA_AUTORIZACAO", id).isNull());
        EXPECT_TRUE(campo("ARQUIVO_NFE", id).toString().contains(chave(100 + id)));
    }
    EXPECT_EQ(campo("SITUACAO", 3).toString(), "P");
    EXPECT_EQ(campo("FORMA_EMISSAO", 3).toInt(), 4);
    ASSERT_EQ(retornos.size(), 3u);
    EXPECT_EQ(retornos[2].codigoRetorno, "531");
    EXPECT_TRUE(retornos[2].epec);
    EXPECT_TRUE(retornos[2].erro.isEmpty());

    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().texto, "Aguarde o processamento em vermelho");
    EXPECT_EQ(log.front().cor, QColor(Qt::red));
    EXPECT_EQ(log.back().texto, QStringLiteral("Processo Concluído"));
    EXPECT_EQ(log.back().cor, QColor(Qt::black));
    const QStringList t = textos();
    const qsizetype autorizada = t.indexOf(QStringLiteral("NFe: 101 : Autorizado o uso da NF-e"));
    ASSERT_GE(autorizada, 0) << t.join(u'\n').toStdString();
    EXPECT_NE(log[size_t(autorizada)].cor, QColor(Qt::red));
    EXPECT_TRUE(t.contains(QStringLiteral("NFe: 102 : Autorizado o uso da NF-e")));
    const qsizetype recusada = t.indexOf(QStringLiteral("NFe: 103 : Código 531  Rejeicao: Total da BC ICMS difere do somatorio dos itens"));
    ASSERT_GE(recusada, 0) << t.join(u'\n').toStdString();
    EXPECT_EQ(log[size_t(recusada)].cor, QColor(Qt::red));

    // Key lists: the run's selection in 1, everything sent in 2, list 10 emptied.
    const auto lista = [&](int chaveLista) {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = :C"), db::Params{{QStringLiteral("C"), chaveLista}}).toInt();
    };
    EXPECT_EQ(lista(1), 3);
    EXPECT_EQ(lista(2), 3);
    EXPECT_EQ(lista(10), 0);

    // Reopened, the authorised ones stay listed and count as authorised.
    const ListaContingenciaEpec depois = leNotasContingenciaEpec(conn());
    EXPECT_EQ(depois.qtdTotal, 3);
    EXPECT_EQ(depois.qtdAutorizados, 2);
    EXPECT_EQ(depois.qtdErros, 1);
}

TEST_F(AcompanhamentoEpec, AFailingRegenerationStopsTheRunBeforeAnyResolve)
{
    nota(1, 101, QStringLiteral("P"));
    nota(2, 102, QStringLiteral("P"), 4, QStringLiteral("XX"));
    nota(3, 103, QStringLiteral("P"));
    registraNoServidor({101, 102, 103});
    try {
        TransmiteSelecao(conn(), cliente, 1, {aResolver(1, 101), aResolver(2, 102), aResolver(3, 103)}, true, registro());
        FAIL() << "the regeneration should fail";
    } catch (const core::Exception &e) {
        EXPECT_TRUE(e.message().contains(u"Origem \"XX\" da nota fiscal desconhecida")) << e.message().toStdString();
    }
    // The first one was rebuilt and committed; nothing of the second stays; nothing was resolved.
    EXPECT_EQ(regeracoes(), QStringList{QStringLiteral("F:nota 901")});
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(pedidos(QStringLiteral("nfe/resolve")), 0);
    EXPECT_EQ(pedidos(QStringLiteral("nfe/consulta")), 0);
    EXPECT_THROW(RegeraNFe(conn(), 404), core::Exception);
}

TEST_F(AcompanhamentoEpec, TheResolveRunsOnlyInNormalMode)
{
    nota(1, 101, QStringLiteral("P"));
    registraNoServidor({101});
    dialogos->answer(core::mrOk, QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"));
    EXPECT_FALSE(TransmiteSelecao(conn(), cliente, 4, {aResolver(1, 101)}, false, registro()));
    EXPECT_EQ(dialogos->pending(), 0);
    EXPECT_EQ(pedidos(QStringLiteral("nfe/consulta")), 0);
    EXPECT_EQ(pedidos(QStringLiteral("nfe/resolve")), 0);
    EXPECT_EQ(campo("SITUACAO", 1).toString(), "P");
    EXPECT_TRUE(regeracoes().isEmpty());
}

// An invoice without a key goes back to keying; one the server does not know is not discarded there, goes
// back to keying with the server's error in red, and the next one is still resolved.
TEST_F(AcompanhamentoEpec, AnInvoiceWithoutKeyOrUnknownGoesBackToKeying)
{
    nota(1, 101, QStringLiteral("P"), 4, QStringLiteral("F"), QString());
    nota(2, 102, QStringLiteral("P"));
    nota(3, 103, QStringLiteral("P"));
    registraNoServidor({103});
    std::vector<RetornoResolveEpec> retornos;
    ASSERT_TRUE(resolveNFeServidor(conn(), cliente, 1, {{1, QString(), 101}, aResolver(2, 102), aResolver(3, 103)}, registro(), &retornos));
    EXPECT_EQ(campo("SITUACAO", 1).toString(), "D");
    EXPECT_EQ(campo("SITUACAO", 2).toString(), "D");
    EXPECT_EQ(campo("FORMA_EMISSAO", 2).toInt(), 4);
    EXPECT_EQ(campo("SITUACAO", 3).toString(), "A");
    EXPECT_EQ(pedidos(QStringLiteral("nfe/descarta")), 0);
    const QStringList t = textos();
    EXPECT_EQ(t.mid(0, 3), (QStringList{QStringLiteral("Resolvendo NFe..."), QStringLiteral("NFe Resolvida!!"), QString()}));
    ASSERT_EQ(retornos.size(), 3u);
    EXPECT_TRUE(retornos[1].erro.contains(u"EspdManNFeHandleNotFoundException")) << retornos[1].erro.toStdString();
    EXPECT_TRUE(t.contains(retornos[1].erro));
}

// The managers' reading of the situation word, with the EPEC rule.
TEST(LetraSituacaoNFe, TheServersWordBecomesALetter)
{
    struct Caso
    {
        const char *palavra, *motivo;
        bool epec;
        const char *letra;
    };
    const Caso casos[] = {
        {"AUTORIZADA", "Autorizado o uso da NF-e", false, "A"},
        {"autorizada", "", false, "A"},
        {"CANCELADA", "", false, "C"},
        {"DENEGADA", "", false, "G"},
        {"ENCERRADA", "", false, "E"},
        {"REJEITADA", "Rejeicao: ICMS", false, "D"},
        {"REJEITADA", "Rejeicao: ICMS", true, "P"},
        {"REJEITADA", "Uso AUTORIZADO antes", false, "P"},
        {"INUTILIZADA", "", false, "D"},
        {"INUTILIZADA", "", true, "INUTILIZADA"},
        {"RECEBIDA", "", false, "RECEBIDA"},
        {"RECEBIDA", "", true, "P"},
        {"REGISTRADA", "Evento EPEC RECEBIDO", true, "REGISTRADA"},
        {"REJEITADA", "Rejeicao: Duplicidade de NF-e", false, "P"},
        {"AUTORIZADA", "lote em processamento", false, "P"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.palavra) + " / " + c.motivo);
        EXPECT_EQ(letraSituacaoNFe(QString::fromUtf8(c.palavra), QString::fromUtf8(c.motivo), c.epec), QString::fromUtf8(c.letra));
    }
}

} // namespace
