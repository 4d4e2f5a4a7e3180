// The observations editor offscreen over a console of the test's own: which column each kind writes, the question
// before several documents, the read-only memo of a cancelled document, the checks of a CT-e or MDF-e selection,
// and a transaction the caller had open left to the caller.
#include "edoc/core/GerenciadorEdoc.h"
#include "fiscal_services/core/ObservacoesEdoc.h"
#include "fiscal_services/windows/U_eDocObservacao.h"
#include "forms/kit/FormKit.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/ResultSet.h"
#include "platform/ui/DataControls.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WindowCheck.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QToolButton>

using namespace korva;
using namespace korva::fiscal_services;

namespace {

// A console whose selections are the ids the test gives, in the columns the editor reads.
class ConsoleObservacoesTeste : public edoc::IImplementsEdoc
{
public:
    void parametroControleDataFaturamento(int, const QString &, int) override {}
    void gerenciarRomaneio() override {}
    void gerenciarCTe() override {}
    void gerenciarMDFe() override {}
    void gerenciarViagem() override {}
    void gerenciarNFSe(int) override {}
    void gerenciarOrdemCompra(int) override {}
    edoc::TNFe gerenciarNFe(int) override { return {}; }
    void fncSetIdentificador(const QString &) override {}
    void fncSetEmitenteCTe(double) override {}
    dataset::Query *selecionarNFe() override { return abre(notas, QStringLiteral("ID_NOTA_FISCAL")); }
    dataset::Query *selecionarCTe() override { return abre(ctes, QStringLiteral("ID_CTE")); }

    QList<int> notas, ctes;
    dataset::Query selecao;

private:
    dataset::Query *abre(const QList<int> &ids, const QString &coluna)
    {
        QStringList linhas;
        for (const int id : ids)
            linhas << QStringLiteral("SELECT %1 AS %2 FROM DUAL").arg(id).arg(coluna);
        selecao.Close();
        selecao.SQL().SetText(linhas.isEmpty() ? QStringLiteral("SELECT 0 AS %1 FROM DUAL WHERE 1 = 0").arg(coluna) : linhas.join(QStringLiteral(" UNION ALL ")));
        selecao.Open();
        return &selecao;
    }
};

class EdocObservacaoJanela : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogos = std::make_unique<core::DialogScript>([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        m_db = test::freshDatabase();
        banco = std::make_unique<db::Database>();
        banco->setDatabaseName(QStringLiteral("Data_Base"));
        banco->attach(m_db.connection.get());
        // Invoices 1 to 3 with their entry and outgoing notes, CT-e 11 and 12, MDF-e 21 and 22; every text "antes".
        for (int id = 1; id <= 3; ++id) {
            exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, ID_NOTA_FISCAL, OBSERVACOES_ADICIONAIS) "
                                "VALUES (%1, %2, 'antes')").arg(100 + id).arg(id));
            exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ID_NOTA_FISCAL, OBSERVACOES_CORPO) "
                                "VALUES (%1, 1, %2, 'antes')").arg(200 + id).arg(id));
        }
        for (int id : {11, 12})
            exec(QStringLiteral("INSERT INTO KORVA_FIS.CTE (ID_CTE, OBSERVACOES_GERAIS) VALUES (%1, 'antes')").arg(id));
        for (int id : {21, 22})
            exec(QStringLiteral("INSERT INTO KORVA_FIS.MDFE (ID_MDFE, SITUACAO_MDFE, INFORMACOES_COMPLEMENTARES) VALUES (%1, 'D', 'antes')").arg(id));
        consulta.SQL().SetText(SQLObservacoes());
        consulta.SetCachedUpdates(true);
        fonte = std::make_unique<dataset::DataSource>(&consulta);
    }
    void TearDown() override
    {
        consulta.Close();
        console.selecao.Close();
        fonte.reset();
        banco.reset();
        m_db = {};
        dialogos.reset();
    }
    void exec(const QString &sql) { m_db.connection->execute(sql); }
    // The observation query on the documents given (0: none of that kind).
    void abreObservacoes(double nota, double cte, double mdfe, const QString &tipo = QStringLiteral("ns"))
    {
        consulta.Close();
        const auto valor = [](double id) { return id > 0 ? QVariant(id) : QVariant(); };
        consulta.ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetValue(valor(nota));
        consulta.ParamByName(QStringLiteral("ID_CTE")).SetValue(valor(cte));
        consulta.ParamByName(QStringLiteral("ID_MDFE")).SetValue(valor(mdfe));
        consulta.Open();
        consulta.Locate(QStringLiteral("TIPO"), tipo);
    }
    // The editor as a console configures it, shown offscreen.
    std::unique_ptr<TF_eDocObservacao> editor(const QString &situacao, const QString &tipo)
    {
        auto w = std::make_unique<TF_eDocObservacao>();
        w->prc_set_situacaoDocumento(situacao);
        w->prc_set_tipoObservacao(tipo);
        w->prc_set_database(banco.get());
        w->prc_set_dsObservacoes(fonte.get());
        w->prc_set_telaEdoc(&console);
        w->selecionarMDFe = [this] { return mdfes; };
        w->show();
        return w;
    }
    // "kind id text" of every document, in key order, one a line.
    QString textos()
    {
        QStringList l;
        for (const char *sql : {"SELECT 'ne', ID_NOTA_FISCAL, OBSERVACOES_ADICIONAIS FROM KORVA_MAT.NOTA_ENTRADA",
                                "SELECT 'ns', ID_NOTA_FISCAL, OBSERVACOES_CORPO FROM KORVA_MAT.NOTA_SAIDA",
                                "SELECT 'ct', ID_CTE, OBSERVACOES_GERAIS FROM KORVA_FIS.CTE",
                                "SELECT 'mdf', ID_MDFE, INFORMACOES_COMPLEMENTARES FROM KORVA_FIS.MDFE"}) {
            const db::ResultSet r = m_db.connection->query(QString::fromLatin1(sql) + QStringLiteral(" ORDER BY 2"));
            for (int i = 0; i < r.rowCount(); ++i)
                l << QStringLiteral("%1 %2 %3").arg(r.value(i, 0).toString()).arg(r.value(i, 1).toInt()).arg(r.value(i, 2).toString());
        }
        return l.join(QLatin1Char('|'));
    }
    // The texts with the documents given changed to `novo`.
    static QString esperado(const QStringList &alterados, const QString &novo)
    {
        QStringList l;
        for (const char *t : {"ne 1", "ne 2", "ne 3", "ns 1", "ns 2", "ns 3", "ct 11", "ct 12", "mdf 21", "mdf 22"}) {
            const QString doc = QString::fromLatin1(t);
            l << doc + QLatin1Char(' ') + (alterados.contains(doc) ? novo : QStringLiteral("antes"));
        }
        return l.join(QLatin1Char('|'));
    }

    test::FreshDatabase m_db;
    std::unique_ptr<db::Database> banco;
    std::unique_ptr<core::DialogScript> dialogos;
    dataset::Query consulta;
    std::unique_ptr<dataset::DataSource> fonte;
    ConsoleObservacoesTeste console;
    QList<double> mdfes;
};

// Two documents of each kind selected and the question answered Yes: the kind's column of both gets the memo's
// text; nothing else changes. A kind the editor does not know writes the outgoing invoice's body.
TEST_F(EdocObservacaoJanela, EachKindWritesItsOwnColumnOnEverySelectedDocument)
{
    const QString perguntaNFe = QString::fromUtf8("Atenção! Existe mais de uma NFe selecionada. Esta observação será aplicada em todas NFe´s "
                                                  "selecionadas.\rCofirma a operação?");
    const struct
    {
        const char *tipo;
        QStringList alterados;
        QString pergunta;
    } casos[] = {
        {"ne", {QStringLiteral("ne 1"), QStringLiteral("ne 3")}, perguntaNFe},
        {"ns", {QStringLiteral("ns 1"), QStringLiteral("ns 3")}, perguntaNFe},
        {"NS ", {QStringLiteral("ns 1"), QStringLiteral("ns 3")}, perguntaNFe},
        {"xx", {QStringLiteral("ns 1"), QStringLiteral("ns 3")}, perguntaNFe},
        {"ct", {QStringLiteral("ct 11"), QStringLiteral("ct 12")},
         QString::fromUtf8("Atenção! Existe mais de uma CTe selecionada. Esta observação será aplicada em todas CTe´s selecionadas.\r"
                           "Cofirma a operação?")},
        {"mdf", {QStringLiteral("mdf 21"), QStringLiteral("mdf 22")},
         QString::fromUtf8("Atenção! Existe mais de uma MDFe selecionada. Esta observação será aplicada em todas MDFe´s selecionadas.\r"
                           "Cofirma a operação?")},
    };
    console.notas = {1, 3};
    console.ctes = {11, 12};
    mdfes = {21, 22};
    for (const auto &c : casos) {
        db::Transaction t(*m_db.connection);
        abreObservacoes(1, 11, 21);
        auto w = editor(QStringLiteral("D"), QString::fromLatin1(c.tipo));
        EXPECT_FALSE(w->DBMemo1->ReadOnly()) << c.tipo;
        w->DBMemo1->setPlainText(QStringLiteral("Entregar até às 10h\nDoca 3"));
        dialogos->answer(core::mrYes, c.pergunta);
        w->B_Grava->click();
        EXPECT_FALSE(w->isVisible()) << c.tipo;
        EXPECT_EQ(textos().toStdString(), (esperado(c.alterados, QStringLiteral("Entregar até às 10h\nDoca 3"))).toStdString()) << c.tipo;
        EXPECT_EQ(dialogos->pending(), 0) << c.tipo;
        t.rollback();
    }
}

// One document: no question. Three and No: nothing written, the window closes. An empty memo empties the column.
// "Sair" writes nothing.
TEST_F(EdocObservacaoJanela, TheQuestionForSeveralDocumentsAndAnEmptyText)
{
    abreObservacoes(2, 0, 0);
    console.notas = {2};
    auto um = editor(QStringLiteral("D"), QStringLiteral("ns"));
    EXPECT_EQ(um->DBMemo1->toPlainText(), QStringLiteral("antes")) << "the memo shows the query's observation";
    um->DBMemo1->setPlainText(QString());
    um->B_Grava->click();
    EXPECT_TRUE(dialogos->shown().empty());
    EXPECT_EQ(textos().toStdString(), (esperado({QStringLiteral("ns 2")}, QString())).toStdString());

    console.notas = {1, 2, 3};
    auto tres = editor(QStringLiteral("D"), QStringLiteral("ns"));
    tres->DBMemo1->setPlainText(QStringLiteral("novo"));
    dialogos->answer(core::mrNo);
    tres->B_Grava->click();
    EXPECT_FALSE(tres->isVisible());
    EXPECT_EQ(textos().toStdString(), (esperado({QStringLiteral("ns 2")}, QString())).toStdString());

    auto sair = editor(QStringLiteral("D"), QStringLiteral("ns"));
    sair->DBMemo1->setPlainText(QStringLiteral("novo"));
    sair->B_Sair->click();
    EXPECT_FALSE(sair->isVisible());
    EXPECT_EQ(textos().toStdString(), (esperado({QStringLiteral("ns 2")}, QString())).toStdString());
}

// A cancelled document opens read-only; saving writes the text as it stands.
TEST_F(EdocObservacaoJanela, ACancelledDocumentIsReadOnlyAndItsTextIsWrittenUnchanged)
{
    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = 'cancelada por erro de peso' WHERE ID_NOTA_FISCAL = 1"));
    abreObservacoes(1, 0, 0);
    console.notas = {1};
    auto w = editor(QStringLiteral("C"), QStringLiteral("ns"));
    EXPECT_TRUE(w->DBMemo1->ReadOnly());
    EXPECT_EQ(w->DBMemo1->textCursor().position(), int(QStringLiteral("cancelada por erro de peso").size())) << "the caret after the text";
    w->B_Grava->click();
    EXPECT_EQ(textos().toStdString(), (esperado({}, QString()).replace(QStringLiteral("ns 1 antes"), QStringLiteral("ns 1 cancelada por erro de peso"))).toStdString());
    EXPECT_TRUE(forms::speedButtonHidden(w->B_Novo)) << "no new record in the editor";
    w->resize(560, 340);
    EXPECT_TRUE(test::windowFaults(w.get()).isEmpty()) << test::windowFaults(w.get()).join(QStringLiteral("; ")).toStdString();
    if (const QByteArray pasta = qgetenv("KORVA_WINDOW_SHOTS"); !pasta.isEmpty())
        w->grab().save(QDir(QString::fromLocal8Bit(pasta)).filePath(QStringLiteral("TF_eDocObservacao.png")));
}

// The writer commits only its own transaction: one the caller had open stays open, and the caller's rollback takes
// the new text away too.
TEST_F(EdocObservacaoJanela, ATransactionTheCallerHadOpenIsLeftToTheCaller)
{
    abreObservacoes(0, 11, 0);
    console.ctes = {11};
    m_db.connection->startTransaction();
    auto w = editor(QStringLiteral("D"), QStringLiteral("ct"));
    w->DBMemo1->setPlainText(QStringLiteral("frete pago"));
    w->B_Grava->click();
    EXPECT_TRUE(m_db.connection->inTransaction());
    EXPECT_EQ(textos().toStdString(), (esperado({QStringLiteral("ct 11")}, QStringLiteral("frete pago"))).toStdString()) << "written inside the caller's transaction";
    m_db.connection->rollback();
    EXPECT_EQ(textos().toStdString(), (esperado({}, QString())).toStdString());
}

// The observation query gives the kinds of the ids bound, and the checks of a CT-e or MDF-e selection.
// Without a transaction of the caller's the writer commits its own: nothing is left open.
TEST_F(EdocObservacaoJanela, WithoutTheCallersTransactionTheWriterCommitsItsOwn)
{
    gravarObservacaoDocumentos(*m_db.connection, TipoObservacao::Saida, {1, 3}, QStringLiteral("lacre 445"));
    EXPECT_FALSE(m_db.connection->inTransaction());
    m_db.connection->rollback();
    EXPECT_EQ(textos().toStdString(), esperado({QStringLiteral("ns 1"), QStringLiteral("ns 3")}, QStringLiteral("lacre 445")).toStdString());
}

TEST_F(EdocObservacaoJanela, TheObservationQueryAndTheSelectionChecks)
{
    abreObservacoes(2, 0, 22);
    QStringList tipos;
    for (consulta.First(); !consulta.Eof(); consulta.Next())
        tipos << consulta.FieldByName(QStringLiteral("TIPO")).AsString();
    EXPECT_EQ(tipos, (QStringList{QStringLiteral("ne"), QStringLiteral("ns"), QStringLiteral("mdf")}));

    const struct
    {
        TipoObservacao tipo;
        QStringList situacoes;
        const char *aviso;
    } casos[] = {
        {TipoObservacao::MDFe, {}, "Selecione um mdfe para prosseguir!"},
        {TipoObservacao::MDFe, {QStringLiteral("D"), QStringLiteral("P")}, "Somente é permitido alterar observações de MDFe em digitaçao!"},
        {TipoObservacao::MDFe, {QStringLiteral("D"), QStringLiteral("D")}, ""},
        {TipoObservacao::CTe, {}, "Selecione um conhecimento para prosseguir!"},
        {TipoObservacao::CTe, {QStringLiteral("A")}, "Somente é permitido alterar observações de conhecimento de transporte em digitaçao!"},
        {TipoObservacao::CTe, {QStringLiteral("D")}, ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(verificaSelecaoObservacoesDocumentos(c.tipo, c.situacoes), QString::fromUtf8(c.aviso)) << c.situacoes.join(QLatin1Char(',')).toStdString();
}

} // namespace
