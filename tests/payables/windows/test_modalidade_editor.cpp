#include "tests/payables/windows/ModalidadeFixture.h"

#include "globals/U_Controles.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DataControls.h"
#include "tests/support/OnModal.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTest>
#include <QToolButton>

#include <optional>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using namespace korva::payables;
using namespace korva;

namespace {

using test::ModalidadeEditor;

// A pseudo-terminal pair standing in for the serial bar-code reader: the editor opens the slave end as its
// port, the test writes the reader's packets to the master end.
class LeitorFalso
{
public:
    LeitorFalso()
    {
        m_mestre = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_mestre >= 0 && grantpt(m_mestre) == 0 && unlockpt(m_mestre) == 0)
            m_escravo = QString::fromLocal8Bit(ptsname(m_mestre));
    }
    ~LeitorFalso() { desliga(); }
    QString porta() const { return m_escravo; }
    void envia(const QByteArray &bytes)
    {
        ASSERT_EQ(::write(m_mestre, bytes.constData(), size_t(bytes.size())), bytes.size());
    }
    // The reader unplugged: its end goes away.
    void desliga()
    {
        if (m_mestre >= 0)
            ::close(m_mestre);
        m_mestre = -1;
    }

private:
    int m_mestre = -1;
    QString m_escravo;
};

// Waits (running the event loop) until `condicao` holds or about ten seconds passed (a loaded machine).
bool espera(const std::function<bool()> &condicao)
{
    QElapsedTimer t;
    t.start();
    while (!condicao() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condicao();
}

// The reader's lamps and their labels, one of each on every page that reads.
const std::pair<const char *, const char *> kLampadasLeitor[] = {
    {"ComLed1", "lblCodBarBrd"},           {"ComLed2", "lblCodBarHSBC"},
    {"ComLed3", "lblCodBarBrasil"},        {"ComLed4", "lblCodBarraReal"},
    {"ComLed5", "lblCodBarraUnb"},         {"ComLed6", "lblCodBarraCtb"},
    {"ComLed7", "lblCodBarraItau"},        {"ComLed8", "lblCodBarraSantander"},
    {"ComLed9", "Label235"},               {"ComLed10", "Label263"},
    {"ComLed11", "Label269"},              {"ComLed12", "lblSofisaLeitorCodBarraDesativado"},
    {"ComLed13", "lblBanrisulLeitorCodBarraDesativado"}, {"ComLed14", "lblSafraLeitorCodBarraDesativado"},
    {"ComLedSicoob", "LblCodBarSicoob"},   {"ComLedCtoSicoob", "LblCodBarCtoSicoob"},
};

// Every lamp lit (or not) and every label saying so.
void leitorLampadasMostram(TF_Titulo_Pagar_Detalhe_Modalidade *editor, bool ligado)
{
    const QString texto = ligado ? QStringLiteral("Leitor CodBar ativado") : QStringLiteral("Leitor CodBar desativado");
    for (const auto &[lampada, rotulo] : kLampadasLeitor) {
        auto *l = editor->controle<QLabel>(QString::fromLatin1(lampada));
        ASSERT_NE(l, nullptr) << lampada;
        EXPECT_EQ(l->property("ligado").toBool(), ligado) << lampada;
        auto *r = editor->controle<QLabel>(QString::fromLatin1(rotulo));
        ASSERT_NE(r, nullptr) << rotulo;
        EXPECT_EQ(r->text(), texto) << rotulo;
    }
}

const char *const kBancoLeitor = "error:Atenção!\rInforme o Banco da Modalidade para Ler o Codbar!";
const char *const kFalhaLeitor = "error:Problemas ao abrir conexão com o leitor de CodBar!\rVerifique as suas configurações no cadastro de parâmetros "
                                 "ou no botão \"Leitor\" desta Tela!";

TEST_F(ModalidadeEditor, TheReaderThroughAPseudoTerminalFillsTheEditOfTheBank)
{
    LeitorFalso leitor;
    ASSERT_FALSE(leitor.porta().isEmpty());
    leitorNaPorta(leitor.porta());
    linha(1, 1, "31");
    linha(2, 104, "31");
    linha(3, 237, "30");
    // Bank 1: the packet, trimmed, in the Banco do Brasil code edit; nothing else shown.
    edita(1, [&] {
        ASSERT_TRUE(editor->leitorConectado());
        leitorLampadasMostram(editor, true);
        clearMessages();
        leitor.envia("  12345  \r\n");
        EXPECT_TRUE(espera([&] { return edit("edtCodBarBB")->text() == QStringLiteral("12345"); })) << edit("edtCodBarBB")->text().toStdString();
        EXPECT_EQ(mostrados(), QStringList());
    });
    // Bank 104 has no reading page: its message, no edit touched.
    edita(2, [&] {
        ASSERT_TRUE(editor->leitorConectado());
        clearMessages();
        leitor.envia("777\r\n");
        EXPECT_TRUE(espera([&] { return !mostrados().isEmpty(); }));
        EXPECT_EQ(mostrados(), QStringList{QString::fromUtf8(kBancoLeitor)});
        EXPECT_EQ(edit("edtCodBarBB")->text(), QString());
    });
    // Bank 237 with "CNAB 240", form "30": the Bradesco edit; a packet split over two writes arrives whole.
    edita(3, [&] {
        ASSERT_TRUE(editor->leitorConectado());
        EXPECT_TRUE(abaOferecida("TabBradescoCNAB240"));
        EXPECT_FALSE(abaOferecida("TabBradesco"));
        clearMessages();
        leitor.envia("2379");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        leitor.envia("1\r\n");
        EXPECT_TRUE(espera([&] { return edit("edtCodBarBradesco")->text() == QStringLiteral("23791"); }));
        EXPECT_EQ(edit("ed_Codigo_Barra")->text(), QString());
        EXPECT_EQ(mostrados(), QStringList());
    });
}

TEST_F(ModalidadeEditor, ABrokenOrUnpluggedReaderIsToldAndTheEditorStaysUsable)
{
    linha(1, 1, "31");
    // A port that does not exist: the message at showing, the editor still takes a typed code.
    leitorNaPorta(QStringLiteral("/dev/korva-sem-leitor"));
    edita(1, [&] {
        EXPECT_EQ(mostrados(), QStringList{QString::fromUtf8(kFalhaLeitor)});
        EXPECT_FALSE(editor->leitorConectado());
        leitorLampadasMostram(editor, false);
        EXPECT_TRUE(editor->B_Grava->isEnabled());
        clearMessages();
        edit("edtCodBarBB")->setText(QStringLiteral("00196100000000123450000001234567890123456789"));
        EXPECT_TRUE(editor->CodigoBarraExit(QStringLiteral("edtCodBarBB")));
        EXPECT_EQ(mostrados(), QStringList());
    });
    // A reader unplugged while the editor is open: told once, the port closed, the editor goes on.
    exec(QStringLiteral("DELETE FROM KORVA_PCP.PARAMETRO_BALANCA"));
    LeitorFalso leitor;
    leitorNaPorta(leitor.porta());
    clearMessages();
    edita(1, [&] {
        ASSERT_TRUE(editor->leitorConectado());
        EXPECT_EQ(mostrados(), QStringList());
        leitor.desliga();
        EXPECT_TRUE(espera([&] { return !editor->leitorConectado(); }));
        EXPECT_EQ(mostrados(), QStringList{QString::fromUtf8(kFalhaLeitor)});
        leitorLampadasMostram(editor, false);
        EXPECT_TRUE(editor->B_Grava->isEnabled());
    });
    // A station without settings: no port, no message.
    exec(QStringLiteral("DELETE FROM KORVA_PCP.PARAMETRO_BALANCA"));
    clearMessages();
    edita(1, [&] {
        EXPECT_FALSE(editor->leitorConectado());
        EXPECT_EQ(mostrados(), QStringList());
    });
}

TEST_F(ModalidadeEditor, TheBankTabAndTheRulesOfTheForm)
{
    linha(1, 1, "11");
    linha(2, 237, "45");
    linha(3, 41, "31");
    linha(4, 104, "01");
    linha(5, 399, "01");
    // Banco do Brasil, bills with a bar code without FGTS: only its tab, the boleto sheet, purpose 98.
    edita(1, [&] {
        EXPECT_TRUE(abaOferecida("TabBrasil"));
        for (const char *outra : {"TabSantander", "tabBanrisul", "TabBradesco", "TabBradescoCNAB240", "TabItau", "TbSSicoob"})
            EXPECT_FALSE(abaOferecida(outra)) << outra;
        EXPECT_TRUE(abaOferecida("TabDupBancariaBB"));
        EXPECT_FALSE(abaOferecida("TabTributoBB"));
        EXPECT_TRUE(editor->visivel(QStringLiteral("pnlFavorecidoBB")));
        EXPECT_FALSE(editor->visivel(QStringLiteral("pnlDadosFavorecidoBB")));
        EXPECT_TRUE(editor->visivel(QStringLiteral("ckPagFGTSBB")));
        EXPECT_EQ(editor->MainTable->FieldByName(QStringLiteral("FINALIDADE_DOC")).AsString(), QStringLiteral("98"));
        auto *lista = editor->controle<QComboBox>(QStringLiteral("dbFormaLancamento"));
        EXPECT_EQ(lista->count(), 16);
        EXPECT_EQ(lista->currentText(), QStringLiteral("Pagamento de Contas e Tributos com Código de Barras"));
        // Choosing "Cartão Salário": its code and purpose, the credit sheet.
        editor->FormaLancamentoChange(1, 3);
        EXPECT_EQ(editor->MainTable->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).AsString(), QStringLiteral("04"));
        EXPECT_EQ(editor->MainTable->FieldByName(QStringLiteral("FINALIDADE_DOC")).AsString(), QStringLiteral("30"));
        EXPECT_EQ(editor->MainTable->FieldByName(QStringLiteral("DESCRICAO_MODALIDADE")).AsString(), QStringLiteral("Cartão Salário"));
        EXPECT_TRUE(abaOferecida("TabCreditoCCBB"));
        EXPECT_FALSE(editor->visivel(QStringLiteral("pnlTipoServPagBB")));
    });
    // Bradesco "CNAB 240" PIX: only the PIX sheet; the key editable, the QR code not.
    edita(2, [&] {
        EXPECT_TRUE(abaOferecida("TabPix"));
        EXPECT_FALSE(abaOferecida("TabCreditoCCBradesco"));
        EXPECT_TRUE(editor->controle(QStringLiteral("DBM_chave_pix"))->isEnabled());
        EXPECT_FALSE(editor->controle(QStringLiteral("DBM_pix_qrcode"))->isEnabled());
        EXPECT_EQ(editor->controle<QComboBox>(QStringLiteral("DBCBFormaLancamentoBradesco"))->currentText(), QStringLiteral("Pix Transferência"));
    });
    // Banrisul: its forms of entry from the database view, ordered by description; the collection sheet.
    edita(3, [&] {
        auto *lista = editor->controle<QComboBox>(QStringLiteral("cmbBanrisulModalidade"));
        ASSERT_EQ(lista->count(), 14);
        EXPECT_EQ(lista->itemText(0), QStringLiteral("Crédito em Conta Corrente"));
        EXPECT_EQ(lista->currentData().toString(), QStringLiteral("31"));
        EXPECT_TRUE(abaOferecida("tabBanrisulTT"));
        EXPECT_FALSE(abaOferecida("tabBanrisulContaCorrente"));
        EXPECT_GT(editor->controle<QComboBox>(QStringLiteral("Q_FinalidadeDocPagto"))->count(), 0);
    });
    // HSBC: its list with the empty last entry, which changes nothing.
    edita(5, [&] {
        EXPECT_TRUE(abaOferecida("TabHSBC"));
        auto *lista = editor->controle<QComboBox>(QStringLiteral("DBComboBox2"));
        ASSERT_EQ(lista->count(), 9);
        editor->FormaLancamentoChange(399, 8);
        EXPECT_EQ(editor->MainTable->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).AsString(), QStringLiteral("01"));
        editor->FormaLancamentoChange(399, 7);
        EXPECT_EQ(editor->MainTable->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).AsString(), QStringLiteral("31"));
    });
    // A bank without a page: no tab at all.
    edita(4, [&] {
        for (const char *aba : {"TabBrasil", "tabBanrisul", "TabBradescoCNAB240", "TabHSBC"})
            EXPECT_FALSE(abaOferecida(aba)) << aba;
    });
}

// The bank's purpose ("Finalidade DOC"), service type ("Tipo de Serviço") and TED purpose ("Finalidade TED") lists
// are bound to FINALIDADE_DOC, COMP_TIPO_SERVICO and FINALIDADE_TED: each shows the stored row's code, and the entry
// chosen is the row's code, which the save writes.
TEST_F(ModalidadeEditor, TheBanksPurposeServiceAndTedListsShowAndSaveTheRowsCodes)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR) VALUES (637, 'Sofisa', 'PAGFOR'), (756, 'Sicoob', 'PAGFOR')"));
    exec(QStringLiteral("UPDATE KORVA_FIN.BANCO SET LEIAUTE_PAGFOR = 'PAGFOR', REMESSA_PAGAMENTO_ELETRONICO = 'S' WHERE CODIGO_BANCO IN (41, 637, 756)"));
    int id = 0;
    for (const int banco : {41, 637, 756}) {
        SCOPED_TRACE(banco);
        linha(++id, banco, "01");
        exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET FINALIDADE_DOC = '3' WHERE ID_TITULO_PAGAR_MODALIDADE = :I"), {{QStringLiteral("I"), id}});
        const auto lista = [&](const char *nome) { return editor->controle<QComboBox>(QString::fromLatin1(nome)); };
        edita(id, [&] {
            ASSERT_NE(lista("Q_FinalidadeDocPagto"), nullptr);
            EXPECT_EQ(lista("Q_FinalidadeDocPagto")->currentText(), QStringLiteral("Pagamento de Títulos"));
            EXPECT_EQ(lista("Q_CompTipoServicoPagto")->currentIndex(), -1);
            EXPECT_EQ(lista("Q_FinalidadeTedPagto")->currentIndex(), -1);
            for (const auto &[nome, texto] : {std::pair{"Q_FinalidadeDocPagto", "Pagamento a Fornecedores"}, std::pair{"Q_CompTipoServicoPagto", "Crédito em Conta"},
                                              std::pair{"Q_FinalidadeTedPagto", "Pagamento a Fornecedores"}}) {
                QComboBox *l = lista(nome);
                const int i = l->findText(QString::fromUtf8(texto));
                ASSERT_GE(i, 0) << nome;
                l->setCurrentIndex(i);
                Q_EMIT l->activated(i);
            }
            dataset::Query &m = *editor->MainTable;
            EXPECT_EQ(m.FieldByName(QStringLiteral("FINALIDADE_DOC")).AsString(), QStringLiteral("20"));
            EXPECT_EQ(m.FieldByName(QStringLiteral("COMP_TIPO_SERVICO")).AsString(), QStringLiteral("01"));
            EXPECT_EQ(m.FieldByName(QStringLiteral("FINALIDADE_TED")).AsString(), QStringLiteral("5"));
            // A code set by the page's rules shows in its list at once.
            m.FieldByName(QStringLiteral("FINALIDADE_DOC")).SetValue(QStringLiteral("3"));
            EXPECT_EQ(lista("Q_FinalidadeDocPagto")->currentText(), QStringLiteral("Pagamento de Títulos"));
            m.FieldByName(QStringLiteral("FINALIDADE_DOC")).SetValue(QStringLiteral("20"));
            clearMessages();
            editor->B_Grava->click();
            EXPECT_EQ(mostrados(), QStringList());
            EXPECT_EQ(m.State(), dataset::dsBrowse);
        });
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT FINALIDADE_DOC || '/' || COMP_TIPO_SERVICO || '/' || FINALIDADE_TED FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE "
                                           "WHERE ID_TITULO_PAGAR_MODALIDADE = :I"),
                            {{QStringLiteral("I"), id}})
                      .toString(),
                  QStringLiteral("20/01/5"));
    }
}

TEST_F(ModalidadeEditor, BanrisulPixSaveChecksKeepTheRowInEdit)
{
    linha(1, 41, "45");
    edita(1, [&] {
        dataset::Query &m = *editor->MainTable;
        // The page set the PIX clearing; without a key type the save is refused with its box.
        EXPECT_EQ(m.FieldByName(QStringLiteral("CODIGO_COMPENSACAO")).AsString(), QStringLiteral("009"));
        clearMessages();
        editor->B_Grava->click();
        ASSERT_EQ(dialogs->shown().size(), 1u);
        EXPECT_EQ(dialogs->shown()[0].caption, QStringLiteral(".:: Opção Não Disponível ::."));
        EXPECT_EQ(dialogs->shown()[0].text,
                  QStringLiteral("Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo \"Tipo PIX\" prenchido! Por favor verifique"));
        EXPECT_EQ(m.State(), dataset::dsEdit);
        EXPECT_TRUE(editor->isVisible());
        // Another form with the PIX clearing is refused too.
        m.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).SetValue(QStringLiteral("01"));
        clearMessages();
        editor->Grava1Click();
        EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\"")});
        EXPECT_EQ(m.State(), dataset::dsEdit);
    });
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT CODIGO_COMPENSACAO FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = 1")), QVariant());
}

// A PIX payment by QR code (form "47") on each page that carries one: the code typed into the page's QR-code
// field is the row's, the save keeps it as typed (lower case included) and the page shows it again.
TEST_F(ModalidadeEditor, PixQrCodeIsTypedSavedAndReadBack)
{
    // Banks that carry electronic payments, each with its layout.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR) VALUES (341, 'Itau', 'PAGFOR'), (637, 'Sofisa', 'PAGFOR')"));
    exec(QStringLiteral("UPDATE KORVA_FIN.BANCO SET REMESSA_PAGAMENTO_ELETRONICO = 'S' WHERE CODIGO_BANCO IN (237, 341, 637)"));
    const QString codigo = QStringLiteral("00020126360014br.gov.bcb.pix0114+5511987654321520400005303986540599.905802BR5909Loja Azul6009Sao Paulo6304A1b2");
    const struct
    {
        int id, banco;
        const char *campo;
    } casos[] = {{1, 341, "memoQRCode"}, {2, 237, "DBM_pix_qrcode"}, {3, 637, "edt_sofisa_pix_qrcode"}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.campo);
        linha(caso.id, caso.banco, "47");
        // What the pages' own checks ask of a QR-code payment besides the code.
        exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET TIPO_CONTA = '01', FINALIDADE_DOC = '20' WHERE ID_TITULO_PAGAR_MODALIDADE = :I"),
             {{QStringLiteral("I"), caso.id}});
        edita(caso.id, [&] {
            QLineEdit *qr = edit(caso.campo);
            ASSERT_NE(qr, nullptr);
            ASSERT_TRUE(qr->isEnabled());
            EXPECT_TRUE(qr->text().isEmpty());
            QTest::keyClicks(qr, codigo);
            clearMessages();
            editor->B_Grava->click();
            EXPECT_EQ(mostrados(), QStringList());
            EXPECT_EQ(editor->MainTable->State(), dataset::dsBrowse);
        });
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT PIX_QRCODE FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = :I"), {{QStringLiteral("I"), caso.id}}).toString(), codigo);
        edita(caso.id, [&] { EXPECT_EQ(edit(caso.campo)->text(), codigo); });
    }
}

TEST_F(ModalidadeEditor, CodeEditsCheckTheirDigitsAndTheFieldMapTakesTheCodeApart)
{
    exec(QStringLiteral("UPDATE KORVA_FIN.BANCO SET LEIAUTE_PAGFOR = 'PAGFOR' WHERE CODIGO_BANCO = 237"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES (91, 237, 'Boleto', 1)"));
    // The map: bank (1-3), currency (4), value (10-19) and the free field (20-44); the key column is never mapped.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO) "
                        "VALUES (1, 91, 1, 'Banco', 'CODIGO_BANCO', 1, 3, 0), (2, 91, 2, 'Moeda', 'MOEDA', 4, 1, 0), "
                        "(3, 91, 3, 'Valor', 'VALOR_DOCUMENTO', 10, 10, 0), (4, 91, 4, 'Campo Livre', 'CAMPO_LIVRE', 20, 25, 0), "
                        "(5, 91, 5, 'Chave', 'ID_TITULO_PAGAR_MODALIDADE', 1, 2, 0)"));
    linha(1, 237, "31");
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET ID_TIPO_CODBAR = 91 WHERE ID_TITULO_PAGAR_MODALIDADE = 1"));
    const QString barra = QStringLiteral("00196100000000123450000001234567890123456789");
    const QString linhaDig = QStringLiteral("00190000090123456789701234567897610000000012345");
    edita(1, [&] {
        dataset::Query &m = *editor->MainTable;
        QLineEdit *codigo = edit("ed_Codigo_Barra");
        EXPECT_TRUE(abaOferecida("TabBradesco"));
        EXPECT_TRUE(abaOferecida("TabSheet_terceiro"));
        // 47 characters in the bar-code layout: refused, the text kept.
        codigo->setText(linhaDig);
        clearMessages();
        EXPECT_FALSE(editor->CodigoBarraExit(QStringLiteral("ed_Codigo_Barra")));
        EXPECT_EQ(mostrados(), QStringList{QStringLiteral("error:Atenção! Quantidade de dígitos do Código de Barra Incorreta!")});
        EXPECT_EQ(codigo->text(), linhaDig);
        // The same text in the digitable-line layout passes and is decoded on leaving: nothing of the bar-code map
        // applies to the line's layout, so only the bar code is taken apart below.
        editor->controle<QRadioButton>(QStringLiteral("rg_Linha_Barra.1"))->setChecked(true);
        clearMessages();
        EXPECT_TRUE(editor->CodigoBarraExit(QStringLiteral("ed_Codigo_Barra")));
        EXPECT_EQ(mostrados(), QStringList());
        // The bar code with Enter: the mapped columns filled, the value in reais, the key untouched; the grid shows them.
        editor->controle<QRadioButton>(QStringLiteral("rg_Linha_Barra.0"))->setChecked(true);
        codigo->setText(barra);
        editor->CodigoBarraEnter(QStringLiteral("ed_Codigo_Barra"));
        EXPECT_EQ(m.FieldByName(QStringLiteral("CODIGO_BANCO")).AsInteger(), 1);
        EXPECT_EQ(m.FieldByName(QStringLiteral("MOEDA")).AsString(), QStringLiteral("9"));
        EXPECT_DOUBLE_EQ(m.FieldByName(QStringLiteral("VALOR_DOCUMENTO")).AsFloat(), 123.45);
        EXPECT_EQ(m.FieldByName(QStringLiteral("CAMPO_LIVRE")).AsString(), QStringLiteral("0000001234567890123456789"));
        EXPECT_EQ(m.FieldByName(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")).AsInteger(), 1);
        ASSERT_EQ(editor->grdBoleto->rowCount(), 4);
        EXPECT_EQ(editor->grdBoleto->item(2, 0)->text(), QStringLiteral("Valor"));
        EXPECT_EQ(editor->grdBoleto->item(2, 1)->text(), QStringLiteral("123,45"));
        // A value typed in the grid goes to its column.
        editor->grdBoleto->item(1, 1)->setText(QStringLiteral("0"));
        editor->SetaValorCampoBoleto(true);
        EXPECT_EQ(m.FieldByName(QStringLiteral("MOEDA")).AsString(), QStringLiteral("0"));
        EXPECT_DOUBLE_EQ(m.FieldByName(QStringLiteral("VALOR_DOCUMENTO")).AsFloat(), 123.45);
        // A code shorter than the map reaches: refused, nothing changed; "!" is never decoded.
        codigo->setText(QStringLiteral("00196"));
        clearMessages();
        editor->CodigoBarraEnter(QStringLiteral("ed_Codigo_Barra"));
        EXPECT_EQ(mostrados(), QStringList{QStringLiteral("error:Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a parametrização desse "
                                                          "banco!\rExistem campos parametrizados que vão até a posição 44 e o código de "
                                                          "barras informado possui apenas 5 posições.")});
        EXPECT_EQ(m.FieldByName(QStringLiteral("CODIGO_BANCO")).AsInteger(), 1);
        codigo->setText(QStringLiteral("!"));
        clearMessages();
        editor->CodigoBarraEnter(QStringLiteral("ed_Codigo_Barra"));
        EXPECT_EQ(mostrados(), QStringList());
    });
}

// Unless something else is put in, "Cadastrar Bancos" shows the bank register modally over the editor.
TEST_F(ModalidadeEditor, RegisterButtonOpensTheBankRegisterOverTheEditor)
{
    linha(1, 1, "01");
    QString aberta;
    edita(1, [&] {
        int tentativas = 0;
        std::function<void()> fecha = [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (w && w != editor) {
                aberta = QString::fromLatin1(w->metaObject()->className());
                w->close();
            } else if (++tentativas < 400) {
                QTimer::singleShot(5, fecha);
            }
        };
        QTimer::singleShot(0, fecha);
        editor->SpeedButton7->click();
    });
    EXPECT_EQ(aberta, QStringLiteral("korva::payables::TF_Banco"));
}

TEST_F(ModalidadeEditor, RegisterButtonsCallTheHookAndASettledTitleOfAClosedInvoiceLocksTheEditor)
{
    linha(1, 1, "01");
    QList<QWidget *> chamadas;
    editor->abreCadastroBancos = [&](QWidget *w) { chamadas << w; };
    edita(1, [&] {
        editor->SpeedButton7->click();
        editor->controle<QToolButton>(QStringLiteral("cadBanco"))->click();
        editor->controle<QToolButton>(QStringLiteral("SpeedButton36"))->click();
    });
    EXPECT_EQ(chamadas, (QList<QWidget *>{editor, editor, editor}));
    // A closed invoice's title is still given its instructions until it is settled; settled, the editor only shows them.
    detalhe->v_nota_entrada_fechado = true;
    dataset::Field &baixa = detalhe->MainTable->FieldByName(QStringLiteral("DATA_BAIXA"));
    for (const bool baixado : {false, true}) {
        SCOPED_TRACE(baixado ? "settled" : "not settled");
        baixa.SetValue(baixado ? QVariant(test::kHoje) : QVariant());
        edita(1, [&] {
            for (QWidget *w : std::initializer_list<QWidget *>{editor->DBEdit2, editor->B_Novo, editor->B_Grava, editor->B_Leitor,
                                                               edit("edtCodBarBB"), editor->controle<QWidget>(QStringLiteral("dbFormaLancamento"))})
                EXPECT_EQ(w->isEnabled(), !baixado) << w->objectName().toStdString();
            if (baixado) {
                EXPECT_FALSE(editor->B_AtualizaCadForn->isEnabled());
            }
        });
    }
    baixa.Clear();
    detalhe->v_nota_entrada_fechado = false;
}

// "&Leitor": the set-up dialog shows the port's settings, its choices go to the port, which is opened again; the
// dialog opened again reads them back. Cancelled, the port is opened again as it was. What the reader then sends
// lands in the bank's code edit and Enter takes it apart by the field map.
TEST_F(ModalidadeEditor, TheReaderSetUpSetsThePortAndReadsItBack)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES (95, 1, 'BB', 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO) "
                        "VALUES (1, 95, 1, 'Valor', 'VALOR_DOCUMENTO', 10, 10, 0), (2, 95, 2, 'Campo Livre', 'CAMPO_LIVRE', 20, 25, 0)"));
    linha(1, 1, "01");
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET ID_TIPO_CODBAR = 95 WHERE ID_TITULO_PAGAR_MODALIDADE = 1"));
    LeitorFalso leitor;
    ASSERT_FALSE(leitor.porta().isEmpty());
    // The dialog's lists by name; `escolhas` set before OK (empty: cancelled).
    struct Leitura
    {
        QString porta, velocidade, dados, paridade, parada, fluxo;
    };
    const auto junta = [](const Leitura &l) { return QStringList{l.porta, l.velocidade, l.dados, l.paridade, l.parada, l.fluxo}.join(QLatin1Char('|')); };
    const auto responde = [](Leitura *lida, const std::optional<Leitura> &escolhas) {
        test::onModal([lida, escolhas](QWidget *w) {
            const auto lista = [w](const char *nome) { return w->findChild<QComboBox *>(QString::fromLatin1(nome)); };
            ASSERT_NE(lista("cbPortaLeitor"), nullptr);
            *lida = {lista("cbPortaLeitor")->currentText(), lista("cbVelocidadeLeitor")->currentText(), lista("cbBitsDadosLeitor")->currentText(),
                     lista("cbParidadeLeitor")->currentText(), lista("cbBitsParadaLeitor")->currentText(), lista("cbFluxoLeitor")->currentText()};
            if (!escolhas) {
                w->findChild<QPushButton *>(QStringLiteral("B_Cancela"))->click();
                return;
            }
            lista("cbPortaLeitor")->setCurrentText(escolhas->porta);
            for (const auto &[nome, texto] : {std::pair{"cbVelocidadeLeitor", escolhas->velocidade}, {"cbBitsDadosLeitor", escolhas->dados},
                                              {"cbParidadeLeitor", escolhas->paridade}, {"cbBitsParadaLeitor", escolhas->parada},
                                              {"cbFluxoLeitor", escolhas->fluxo}}) {
                const int i = lista(nome)->findText(texto);
                ASSERT_GE(i, 0) << nome;
                lista(nome)->setCurrentIndex(i);
            }
            w->findChild<QPushButton *>(QStringLiteral("B_OK"))->click();
        });
    };
    edita(1, [&] {
        dataset::Query &m = *editor->MainTable;
        // No settings for the station: the port closed; the dialog starts from the reader's defaults.
        ASSERT_FALSE(editor->leitorConectado());
        Leitura lida;
        clearMessages();
        responde(&lida, Leitura{leitor.porta(), QStringLiteral("19200"), QStringLiteral("7"), QStringLiteral("Par"), QStringLiteral("2"),
                                QStringLiteral("Nenhum")});
        editor->B_Leitor->click();
        EXPECT_EQ(junta(lida), QStringLiteral("COM2|9600|8|Nenhum|1|Hardware"));
        ASSERT_TRUE(editor->leitorConectado());
        EXPECT_EQ(editor->ComPortLeitor->baudRate(), 19200);
        EXPECT_EQ(editor->ComPortLeitor->dataBits(), QSerialPort::Data7);
        EXPECT_EQ(editor->ComPortLeitor->parity(), QSerialPort::EvenParity);
        EXPECT_EQ(editor->ComPortLeitor->stopBits(), QSerialPort::TwoStop);
        EXPECT_EQ(editor->ComPortLeitor->flowControl(), QSerialPort::NoFlowControl);
        EXPECT_EQ(editor->controle<QLabel>(QStringLiteral("lblCodBarBrasil"))->text(), QStringLiteral("Leitor CodBar ativado"));
        EXPECT_EQ(mostrados(), QStringList());
        // Opened again: the choices read back; cancelled, the port is open again with them.
        responde(&lida, std::nullopt);
        editor->B_Leitor->click();
        EXPECT_EQ(junta(lida), leitor.porta() + QStringLiteral("|19200|7|Par|2|Nenhum"));
        ASSERT_TRUE(editor->leitorConectado());
        EXPECT_EQ(editor->ComPortLeitor->baudRate(), 19200);
        // The reading lands in Banco do Brasil's code edit; Enter takes it apart.
        leitor.envia("00196100000000123450000001234567890123456789\r\n");
        EXPECT_TRUE(espera([&] { return edit("edtCodBarBB")->text() == QStringLiteral("00196100000000123450000001234567890123456789"); }));
        editor->CodigoBarraEnter(QStringLiteral("edtCodBarBB"));
        EXPECT_DOUBLE_EQ(m.FieldByName(QStringLiteral("VALOR_DOCUMENTO")).AsFloat(), 123.45);
        EXPECT_EQ(m.FieldByName(QStringLiteral("CAMPO_LIVRE")).AsString(), QStringLiteral("0000001234567890123456789"));
        // A port that cannot be opened is no message: the lamps go off, the editor goes on.
        clearMessages();
        responde(&lida, Leitura{QStringLiteral("/dev/korva-sem-leitor"), QStringLiteral("9600"), QStringLiteral("8"), QStringLiteral("Nenhum"),
                                QStringLiteral("1"), QStringLiteral("Nenhum")});
        editor->B_Leitor->click();
        EXPECT_FALSE(editor->leitorConectado());
        EXPECT_EQ(mostrados(), QStringList());
        EXPECT_EQ(editor->controle<QLabel>(QStringLiteral("lblCodBarBrasil"))->text(), QStringLiteral("Leitor CodBar desativado"));
        EXPECT_TRUE(editor->B_Grava->isEnabled());
    });
}

} // namespace
