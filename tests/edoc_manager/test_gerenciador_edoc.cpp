#include "edoc/core/GerenciadorEdoc.h"
#include "edoc_native/windows/U_eDoc_Nativo.h"
#include "edoc_server/windows/U_eDoc.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "platform/core/Messages.h"
#include "platform/core/ModuleSettings.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/SpdComponents.h"
#include "shell/KorvaCompras.h"
#include "tests/entry_invoice/NotaEntradaFixture.h"
#include "tests/support/OnModal.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

using namespace korva;
using namespace korva::test;
using korva::edoc::ModoGerenciadorEdoc;
using korva::edoc_manager::ConsoleEdocBase;
using korva::edoc_native::TF_eDoc_Nativo;
using korva::edoc_server::TF_eDoc;
using korva::entry_invoice::TF_Nota_Entrada_Novo;

namespace {

const QString kSemNFe = QStringLiteral("Nenhum Documento Selecionado ou Documento Não Possui Uma NFe Correspondente!");
const QString kNenhumProprio = QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado");

int janelasGerenciador()
{
    int n = 0;
    for (QWidget *w : QApplication::allWidgets())
        if (qobject_cast<ConsoleEdocBase *>(w))
            ++n;
    return n;
}

// Runs what the event loop would run once the handler returned: the deferred deletions.
void voltaAoLaco()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The module loaded over the list window's invoices (NotaEntradaFixture.h). Invoice 1001 (key 101) of
// company 1 has its own NF-e 7 (number 501, authorised); company 1 has one more NF-e (8, number 502, in
// typing), company 2 one NF-e (9) and company 1 one CT-e (31).
class GerenciadorEdocTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogs = std::make_unique<core::DialogScript>([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        db = freshDatabase();
        host = db.connection.get();
        host->session().setServerClockOverride(kHoje);
        insereNotasDaLista(*host);
        const struct
        {
            int id, empresa, numero;
            const char *situacao;
        } nfes[] = {{7, 1, 501, "A"}, {8, 1, 502, "D"}, {9, 2, 601, "A"}};
        for (const auto &n : nfes)
            host->execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, DATA_EMISSAO, "
                                         "SITUACAO, VALOR_TOTAL) VALUES (:I, :E, :N, '1', :D, :S, 10)"),
                          {{QStringLiteral("I"), n.id}, {QStringLiteral("E"), n.empresa}, {QStringLiteral("N"), n.numero},
                           {QStringLiteral("D"), QDateTime(QDate(2026, 3, 1).addDays(n.id), QTime(9, 0))},
                           {QStringLiteral("S"), QString::fromLatin1(n.situacao)}});
        host->execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, DATA_EMISSAO, SITUACAO) "
                                     "VALUES (31, 1, '77', '1', :D, 'P')"),
                      {{QStringLiteral("D"), QDateTime(QDate(2026, 3, 2), QTime(9, 0))}});
        host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET ID_NOTA_FISCAL = 7 WHERE SEQUENCIAL_NOTA_ENTRADA = 101"));
        shell::load();
        DBSync(nullptr, host, nullptr);
        host->session().setEmpresa(1);
    }
    void TearDown() override
    {
        voltaAoLaco();
        LibExit();
        shell::unload();
        dialogs.reset();
    }
    // MENSAGEIRO of company 1; a null pointer removes the company's parameters.
    void mensageiro(const char *valor)
    {
        host->execute(QStringLiteral("DELETE FROM KORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 1"));
        if (valor)
            host->execute(QStringLiteral("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, MENSAGEIRO) VALUES (1, :M)"),
                          {{QStringLiteral("M"), QString::fromLatin1(valor)}});
    }
    TF_Nota_Entrada_Novo *abreLista()
    {
        Ex_F_Nota_Entrada_Novo(nullptr, false);
        return entry_invoice::F_Nota_Entrada_Novo;
    }
    static bool vaiPara(TF_Nota_Entrada_Novo *w, qint64 numero)
    {
        dataset::Query &q = *w->Q_Nota_Entrada;
        for (q.First(); !q.Eof(); q.Next())
            if (q.FieldByName(QStringLiteral("NOTA_ENTRADA")).AsInteger() == numero)
                return true;
        return false;
    }
    // The numbers of a manager list, with the selected ones marked "*".
    static QStringList linhas(dataset::Query *q)
    {
        QStringList out;
        for (q->First(); !q->Eof(); q->Next())
            out << q->FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString() +
                       (q->FieldByName(QStringLiteral("SEL")).AsInteger() == 1 ? QStringLiteral("*") : QString());
        return out;
    }

    FreshDatabase db;
    db::Connection *host = nullptr;
    std::unique_ptr<core::DialogScript> dialogs;
};

// The e-Doc button opens the manager of the mode MENSAGEIRO selects (exactly "M": the server; anything
// else, no parameters at all included, the native one) on the invoice's own NF-e, among the company's
// NF-e; closing the window frees it, and the list is read again.
TEST_F(GerenciadorEdocTest, EdocButtonOpensTheManagerOfTheCompanysModeAndClosingFreesIt)
{
    const struct
    {
        const char *mensageiro; // nullptr: no parameter row
        bool servidor;
    } cases[] = {{"M", true}, {"m", false}, {"", false}, {"N", false}, {nullptr, false}};
    TF_Nota_Entrada_Novo *lista = abreLista();
    ASSERT_NE(lista, nullptr);
    for (const auto &k : cases) {
        SCOPED_TRACE(k.mensageiro ? k.mensageiro : "(no parameters)");
        mensageiro(k.mensageiro);
        const int antes = janelasGerenciador();
        ASSERT_TRUE(vaiPara(lista, 1001));
        int vistas = 0;
        QString classe, titulo, nome, aba;
        QStringList nfes;
        bool cteVisivel = true;
        onModal(
            [&](QWidget *w) {
                classe = QString::fromLatin1(w->metaObject()->className());
                titulo = w->windowTitle();
                nome = w->objectName();
                if (auto *m = qobject_cast<ConsoleEdocBase *>(w)) {
                    aba = m->PageControl1->tabText(m->PageControl1->currentIndex());
                    cteVisivel = m->PageControl1->isTabVisible(m->PageControl1->indexOf(m->TabSheetCTe));
                    nfes = linhas(m->Q_NFe);
                    EXPECT_EQ(m->vIdentificador, QStringLiteral("Ex_F_Nota_Entrada_Novo"));
                    m->B_Sair->click();
                }
            },
            &vistas);
        lista->BtneDoc->click();
        voltaAoLaco();
        EXPECT_EQ(vistas, 1);
        EXPECT_EQ(classe, k.servidor ? QStringLiteral("korva::edoc_server::TF_eDoc") : QStringLiteral("korva::edoc_native::TF_eDoc_Nativo"));
        EXPECT_EQ(nome, k.servidor ? QStringLiteral("F_eDoc") : QStringLiteral("F_eDoc_Nativo"));
        EXPECT_EQ(titulo, QStringLiteral("Gerenciador e-Doc"));
        EXPECT_EQ(aba, QStringLiteral("NFe"));
        EXPECT_FALSE(cteVisivel);
        EXPECT_EQ(nfes, QStringList{QStringLiteral("501*")}) << "the invoice's one NF-e, selected";
        EXPECT_EQ(janelasGerenciador(), antes) << "the window is freed when it closes";
        EXPECT_TRUE(edoc_server::F_eDoc.isNull());
        EXPECT_TRUE(edoc_native::F_eDoc_Nativo.isNull());
        EXPECT_EQ(lista->Q_Nota_Entrada->RecNo(), 1) << "the list was read again";
    }
    EXPECT_EQ(dialogs->pending(), 0);
}

// An invoice without an NF-e of its own gets the message and no manager is created.
TEST_F(GerenciadorEdocTest, EdocButtonOnAnInvoiceWithoutNfeShowsTheMessage)
{
    for (const char *modo : {"M", "N"}) {
        SCOPED_TRACE(modo);
        mensageiro(modo);
        TF_Nota_Entrada_Novo *lista = abreLista();
        ASSERT_NE(lista, nullptr);
        ASSERT_TRUE(vaiPara(lista, 1002));
        const int antes = janelasGerenciador();
        dialogs->answer(core::mrOk, kSemNFe);
        lista->BtneDoc->click();
        voltaAoLaco();
        EXPECT_EQ(dialogs->pending(), 0);
        ASSERT_FALSE(dialogs->shown().empty());
        EXPECT_EQ(dialogs->shown().back().type, core::mtInformation);
        EXPECT_EQ(janelasGerenciador(), antes);
        EXPECT_EQ(lista->Q_Nota_Entrada->FieldByName(QStringLiteral("NOTA_ENTRADA")).AsInteger(), 1002) << "list and position unchanged";
    }
}

// An NF-e that is not one of the company's own: the warning (the native manager finds no document at all
// to take the company from), an empty result, no window shown, and the window the factory created is freed
// with the caller's reference.
TEST_F(GerenciadorEdocTest, AnNfeOfAnotherCompanyIsNotManaged)
{
    for (const char *modo : {"M", "N"}) {
        const QString aviso = QLatin1String(modo) == QLatin1String("N")
                                  ? QString::fromUtf8("Não foi encontrado nenhum documento eletrônico a ser gerenciado")
                                  : kNenhumProprio;
        SCOPED_TRACE(modo);
        mensageiro(modo);
        const int antes = janelasGerenciador();
        // Would the window show, this closes it and counts it; it never fires once the scope is left.
        int vistas = 0;
        QObject guarda;
        QTimer::singleShot(0, &guarda, [&vistas] {
            if (QWidget *m = QApplication::activeModalWidget()) {
                ++vistas;
                m->close();
            }
        });
        {
            edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
            EXPECT_EQ(janelasGerenciador(), antes + 1);
            dialogs->answer(core::mrOk, aviso);
            const edoc::TNFe nfe = ref->gerenciarNFe(9);
            EXPECT_EQ(nfe.id_nota, 0);
            EXPECT_TRUE(nfe.situacao.isEmpty());
        }
        voltaAoLaco();
        EXPECT_EQ(vistas, 0);
        EXPECT_EQ(janelasGerenciador(), antes);
        EXPECT_EQ(dialogs->pending(), 0);
    }
}

// gerenciarNFe gives back the NF-e as it stands when the window closes; selecionarNFe writes the ticked
// NF-e to key list 1 and returns them; the CT-e entry point lists the company's CT-e; a reference whose
// window closed refuses further calls.
TEST_F(GerenciadorEdocTest, EntryPointsSelectionAndResult)
{
    mensageiro("M");
    edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
    QStringList selecionadas;
    onModal([&](QWidget *w) {
        auto *m = qobject_cast<ConsoleEdocBase *>(w);
        ASSERT_NE(m, nullptr);
        dataset::Query *q = m->selecionarNFe();
        for (q->First(); !q->Eof(); q->Next())
            selecionadas << q->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsString();
        // What the user does meanwhile reaches the result.
        host->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'C' WHERE ID_NOTA_FISCAL = 7"));
        m->B_Sair->click();
    });
    const edoc::TNFe nfe = ref->gerenciarNFe(7);
    EXPECT_EQ(selecionadas, QStringList{QStringLiteral("7")});
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 AND NUMERO = 7 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR")).toInt(), 1);
    EXPECT_EQ(nfe.id_nota, 7);
    EXPECT_EQ(nfe.situacao, QStringLiteral("C"));
    EXPECT_EQ(nfe.descricao_situacao, QStringLiteral("Cancelada"));
    voltaAoLaco();
    EXPECT_FALSE(ref);
    try {
        ref->gerenciarCTe();
        ADD_FAILURE() << "a closed manager was called";
    } catch (const core::Error &e) {
        EXPECT_STREQ(e.what(), "O gerenciador e-Doc já foi fechado.");
    }

    mensageiro("N");
    edoc::RefGerenciadorEdoc nativo = edoc::CriarGerenciadorEdoc(false, 1);
    QString aba;
    QStringList ctes;
    onModal([&](QWidget *w) {
        auto *m = qobject_cast<ConsoleEdocBase *>(w);
        ASSERT_NE(m, nullptr);
        aba = m->PageControl1->tabText(m->PageControl1->currentIndex());
        ctes = linhas(m->Q_Cte);
        m->B_Sair->click();
    });
    // The native console manages the closed CT-e its caller lists (key list 15).
    host->execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET FECHADO = 1 WHERE ID_CTE = 31"));
    host->execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (15, 31, KORVA.PKG_SESSAO.IDENTIFICADOR)"));
    // The company has no certificate: the CT-e's expiry check says so before the window shows.
    dialogs->answer(core::mrOk, QString::fromUtf8("Não foi possível localizar o certificado digital. Favor verifique o parâmetro "
                                                  "\"caminho do certificado\"!\rCaminho do certificado digital não informado."));
    nativo->gerenciarCTe();
    host->execute(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 15"));
    EXPECT_EQ(aba, QStringLiteral("CTe"));
    // In processing and not a manual document: ticked.
    EXPECT_EQ(ctes, QStringList{QStringLiteral("77*")});
    // Company 2's caller lists no CT-e: the warning, and nothing shown.
    edoc::RefGerenciadorEdoc outra = edoc::CriarGerenciadorEdoc(false, 2);
    dialogs->answer(core::mrOk, kNenhumProprio);
    outra->gerenciarCTe();
    EXPECT_EQ(dialogs->pending(), 0);
}

// The native window's components are set up from the settings files beside the host executable and the
// company's parameters; the server-mode window keeps no CT-e issuer, the native one does.
TEST_F(GerenciadorEdocTest, NativeWindowIsConfiguredForTheCompany)
{
    QTemporaryDir pasta;
    for (const char *arquivo : {"nfeConfig.ini", "cteConfig.ini"}) {
        QFile f(QDir(pasta.path()).filePath(QString::fromLatin1(arquivo)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Geral]\n");
    }
    core::ModuleSettings::setHostFolder(pasta.path());
    host->execute(QStringLiteral("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, MENSAGEIRO, CAMINHO_CERTIFICADO, SENHA_CERTIFICADO) "
                                 "VALUES (1, 'N', '/certificados/um.pfx', 'segredo')"));
    edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
    auto *w = qobject_cast<TF_eDoc_Nativo *>(ref.janela());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(edoc_native::F_eDoc_Nativo.data(), w);
    EXPECT_EQ(w->spdNFe->CNPJ, QStringLiteral("11222333000181"));
    EXPECT_EQ(w->spdNFe->UF, QStringLiteral("SC"));
    EXPECT_EQ(w->spdNFe->CaminhoCertificado, QStringLiteral("/certificados/um.pfx"));
    EXPECT_EQ(w->spdCTe->CNPJ, QStringLiteral("11222333000181"));
    EXPECT_TRUE(w->spdMDFe->CNPJ.isEmpty()) << "no mdfeConfig.ini: the MDF-e component is left as it is";
    ref->fncSetEmitenteCTe(42);
    EXPECT_EQ(w->FEmitente_CTe, 42);
    core::ModuleSettings::setHostFolder(QString());

    host->execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET MENSAGEIRO = 'M' WHERE CODIGO_EMPRESA = 1"));
    edoc::RefGerenciadorEdoc servidor = edoc::CriarGerenciadorEdoc(false, 1);
    ASSERT_NE(qobject_cast<TF_eDoc *>(servidor.janela()), nullptr);
    servidor->fncSetEmitenteCTe(42); // no effect, no failure
    servidor->parametroControleDataFaturamento(1, QStringLiteral("20/03/2026"), 1);
    EXPECT_EQ(qobject_cast<TF_eDoc *>(servidor.janela())->vDataFaturamento, QStringLiteral("20/03/2026"));
}

// The fiscal services and the integrations reach the live window of a mode and its progress log; a
// window going clears it.
TEST_F(GerenciadorEdocTest, TheLiveConsoleAndItsProgressLog)
{
    mensageiro("M");
    EXPECT_EQ(edoc::ConsoleEdocAtual(ModoGerenciadorEdoc::Servidor), nullptr);
    {
        edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
        auto *w = qobject_cast<TF_eDoc *>(ref.janela());
        ASSERT_NE(w, nullptr);
        edoc::IConsoleEdoc *console = edoc::ConsoleEdocAtual(ModoGerenciadorEdoc::Servidor);
        ASSERT_EQ(console, static_cast<edoc::IConsoleEdoc *>(w));
        EXPECT_EQ(edoc::ConsoleEdocAtual(ModoGerenciadorEdoc::Nativo), nullptr);
        console->exibirLog(QStringLiteral("Enviando NFe..."), Qt::black);
        console->exibirLog(QStringLiteral("NFe Autorizada!"), QColor(Qt::darkGreen));
        EXPECT_EQ(w->RichProgresso->toPlainText(), QStringLiteral("Enviando NFe...\nNFe Autorizada!"));
        const QTextBlock primeira = w->RichProgresso->document()->firstBlock();
        EXPECT_EQ(primeira.begin().fragment().charFormat().fontWeight(), QFont::Normal);
        EXPECT_EQ(primeira.next().begin().fragment().charFormat().fontWeight(), QFont::Bold);
        EXPECT_EQ(primeira.next().begin().fragment().charFormat().foreground().color(), QColor(Qt::darkGreen));
        EXPECT_FALSE(console->exibindo());
    }
    voltaAoLaco();
    EXPECT_EQ(edoc::ConsoleEdocAtual(ModoGerenciadorEdoc::Servidor), nullptr);
}

} // namespace
