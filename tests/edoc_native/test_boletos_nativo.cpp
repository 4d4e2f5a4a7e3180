#include "tests/fiscal_services/BoletoFixture.h"
#include "tests/fiscal_services/ServicoBoletos.h"

#include "edoc/core/GerenciadorEdoc.h"
#include "fiscal_services/core/BoletosGerenciador.h"
#include "platform/core/Errors.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/dataset/Query.h"
#include "platform/db/ResultSet.h"

#include <QColor>

using namespace korva;
using namespace korva::fiscal_services;
using namespace korva::test;

namespace {

// The window as the boleto step sees it: the tab in front, its lists, the log and the invoice boleto dialog
// (recorded, with the invoices of key list 9 as the dialog would read them).
class JanelaDeTeste : public IJanelaBoletos, public edoc::IConsoleEdoc
{
public:
    // Keeps only a reference to the connection, so the window must be destroyed before the fixture
    // lets the connection go.
    explicit JanelaDeTeste(db::Connection &c) : m_c(c) {}

    // These getters read the public fields at each call, so a test can change the tab or the
    // selection between two calls on the same manager.
    AbaBoletos abaBoletos() const override { return aba; }
    QList<QVariant> romaneiosDaAba() const override { return romaneios; }
    QVariant nfeAtual() const override { return nfe; }
    // The window is its own console, so log lines and dialog calls of one run land in the same
    // object.
    edoc::IConsoleEdoc *progresso() override { return this; }
    void cursorEspera(bool espera) override { cursores << espera; }
    // Records one entry a call, as company, operation and notes: company 1, Reenviar and note 901
    // give "1|reenviar|901". Key list 9 must be read here, during the call, because the manager
    // has emptied it by the time it returns.
    bool gerenciarGeracaoBoleto(double empresa, OperacaoBoleto operacao, bool notaDevolucao) override
    {
        QStringList notas;
        const db::ResultSet r = m_c.query(QStringLiteral("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 9 ORDER BY NUMERO"));
        for (int i = 0; i < r.rowCount(); ++i)
            notas << QString::number(r.value(i, 0).toLongLong());
        // An operation that is neither Reenviar nor Visualizar is written as "enviar".
        const char *nome = operacao == OperacaoBoleto::Reenviar ? "reenviar" : operacao == OperacaoBoleto::Visualizar ? "visualizar" : "enviar";
        geracoes << QStringLiteral("%1|%2|%3").arg(empresa).arg(QLatin1String(nome), notas.join(QLatin1Char(','))) + (notaDevolucao ? QStringLiteral("|devolucao") : QString());
        return geracaoOk;
    }
    bool imprimeBoletoGerado(double titulo) override
    {
        // The title number arrives as a double and is kept as an integer, so that 101.0 compares
        // exactly with 101.
        abertos << qint64(titulo);
        return true;
    }
    void exibirLog(const QString &texto, const QColor &cor) override
    {
        // Only red and black are told apart; a line in another colour gets the "verde:" prefix.
        linhas << (cor == QColor(Qt::red) ? QStringLiteral("vermelho:") : cor == QColor(Qt::black) ? QStringLiteral("preto:") : QStringLiteral("verde:")) + texto;
    }
    bool exibindo() const override { return true; }

    AbaBoletos aba = AbaBoletos::NFe;
    QList<QVariant> romaneios;
    QVariant nfe;
    // The result the dialog reports. With false the call is still recorded in geracoes, and the
    // manager logs its failure line.
    bool geracaoOk = true;
    QStringList geracoes, linhas;
    QList<bool> cursores;
    QList<qint64> abertos;

private:
    db::Connection &m_c;
};

// Common ground of the boleto tests. NF-e ids are the note's number times ten, so 9000 in a test
// means note 900 and 9010 means note 901.
class BoletosDoGerenciador : public BoletoFixture
{
protected:
    void SetUp() override
    {
        BoletoFixture::SetUp();
        // The invoices' NF-e and the shipping list 77 of both notes; the order of note 900 is charged by
        // collection, note 901 has none.
        exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_SAIDA SET ID_NOTA_FISCAL = SEQUENCIAL_NOTA_SAIDA * 10, SEQUENCIAL_ROMANEIO = 77, SEQUENCIAL_PEDIDO = "
                            "CASE WHEN SEQUENCIAL_NOTA_SAIDA = 900 THEN 800 END"));
        // This reaches every order, but only note 900 points at one (800). A test that changes the
        // order's charge type therefore affects note 900 alone.
        exec(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 3"));
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (77)"));
        // Starts with no key lists at all, so the counts taken by chave() measure only what the
        // manager wrote and left behind.
        exec(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN"));
        janela = std::make_unique<JanelaDeTeste>(*c);
        boletos = std::make_unique<BoletosGerenciador>(*janela);
    }
    void TearDown() override
    {
        // Reverse order of construction: the manager was built on the window and the window on the
        // connection, so both go before the base fixture is torn down.
        boletos.reset();
        janela.reset();
        BoletoFixture::TearDown();
    }

    // The NF-e list of the action, as a query the step can reopen: id, situation and digitable line.
    void notas(dataset::Query &q, const QList<std::tuple<int, const char *, const char *>> &linhas)
    {
        QStringList partes;
        // Each tuple becomes one SELECT. A null line is cast to VARCHAR so that the column keeps a
        // text type when no row has a value. The texts go between quotes unescaped, so they must
        // hold no apostrophe.
        for (const auto &[id, situacao, linha] : linhas)
            partes << QStringLiteral("SELECT %1 AS ID_NOTA_FISCAL, '%2' AS SITUACAO, %3 AS linha_digitavel FROM DUAL")
                          .arg(id)
                          .arg(QLatin1String(situacao), linha ? QStringLiteral("'%1'").arg(QLatin1String(linha)) : QStringLiteral("CAST(NULL AS VARCHAR(60))"));
        q.SQL().SetText(partes.join(QStringLiteral(" UNION ALL ")));
        q.Open();
    }
    // Number of rows stored under a key; 0 after a run means the manager emptied that list.
    int chave(int k) { return contagem(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = %1").arg(k)); }
    int contagem(const QString &sql) { return c->scalar(sql).toInt(); }
    QString texto(const QString &sql) { return c->scalar(sql).toString(); }

    std::unique_ptr<JanelaDeTeste> janela;
    std::unique_ptr<BoletosGerenciador> boletos;
};

} // namespace

TEST_F(BoletosDoGerenciador, KindOfTheFirstTitlesAccount)
{
    struct Caso
    {
        const char *tipoRemessa;
        const char *idServico;
        const char *esperado;
    };
    // A null and a blank type both give "SM", "PM" and "PA" come back as stored, and "SM" with a
    // service account id turns into "PG".
    const Caso casos[] = {{nullptr, nullptr, "SM"}, {"PM", nullptr, "PM"}, {"PA", nullptr, "PA"}, {"SM", "c0ffee", "PG"}, {"  ", nullptr, "SM"}};
    janela->nfe = 9000;
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.esperado);
        // The values are bound, so an empty QVariant stores a real NULL and not an empty text; the
        // blank case is a separate row of the table.
        exec(QStringLiteral("UPDATE KORVA_FIN.CONTA_CORRENTE SET TIPO_REMESSA = :T, ID_CONTA_PLUGBOLETO = :I WHERE SEQUENCIAL_CONTA_CORRENTE = 50"),
             db::Params{{QStringLiteral("T"), k.tipoRemessa ? QVariant(QString::fromLatin1(k.tipoRemessa)) : QVariant()},
                        {QStringLiteral("I"), k.idServico ? QVariant(QString::fromLatin1(k.idServico)) : QVariant()}});
        EXPECT_EQ(boletos->obterTipoRemessaBoleto(), QLatin1String(k.esperado));
    }
    // The NF-e tab lists the open collection titles of its NF-e's invoice only (104 is cash, 105 received).
    EXPECT_EQ(boletos->Q_ParametrosPlugBoleto->RecordCount(), 1);
    // 9000 leads to note 900, whose one open collection title is 101.
    EXPECT_EQ(boletos->Q_ParametrosPlugBoleto->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsInteger(), 101);
    EXPECT_EQ(boletos->Q_ParametrosPlugBoleto->FieldByName(QStringLiteral("CODIGO_BANCO")).AsString(), QStringLiteral("237"));
    // Key 10 stays filled after this call, with more rows than the one title listed. After five
    // calls it still counts 3, so the rows do not pile up from call to call.
    EXPECT_EQ(chave(10), 3);
    // Without a title the module generates ("SM").
    janela->aba = AbaBoletos::Nenhuma;
    EXPECT_EQ(boletos->obterTipoRemessaBoleto(), QStringLiteral("SM"));
}

TEST_F(BoletosDoGerenciador, ModuleRouteOnlyForAuthorisedInvoicesNotChargedByDuplicate)
{
    // Every account and charge type of the invoices' titles may print boletos.
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 237 WHERE SEQUENCIAL_TITULO_RECEBER = 102"));
    // Homologation is held for each pair of charge type and account, so types 3 and 4 each need
    // their own row for account 50.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.HOMOLOGACAO_BOLETO (ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE, HOMOLOGADO) VALUES (3, 50, '1'), (4, 50, '1')"));
    janela->aba = AbaBoletos::Romaneio;
    janela->romaneios = {77};
    {
        dataset::Query d;
        notas(d, {{9000, "D", nullptr}, {9010, "P", nullptr}});
        boletos->gerarBoletos(d, OperacaoBoleto::Enviar);
        EXPECT_TRUE(janela->geracoes.isEmpty());
        // With no row in situation "A" the run ends before its first log line, not merely before
        // the dialog.
        EXPECT_TRUE(janela->linhas.isEmpty());
    }
    // Both authorised: the invoice whose order is charged by duplicate ("CA") is left out, also on the
    // shipping-list tab, whose account kind reads every invoice of the lists.
    exec(QStringLiteral("UPDATE KORVA_FIN.ESPECIE_COBRANCA SET TIPO = 'CA' WHERE ID_ESPECIE_COBRANCA = 4"));
    // Type 4 has just become "CA" and order 800 belongs to note 900 only, so 900 drops out while
    // 901, which has no order, stays.
    exec(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 4"));
    {
        dataset::Query d;
        notas(d, {{9000, "A", nullptr}, {9010, "A", nullptr}});
        boletos->gerarBoletos(d, OperacaoBoleto::Reenviar);
        EXPECT_EQ(janela->geracoes, QStringList{QStringLiteral("1|reenviar|901")});
        // The first entry is an empty black line. It is written before the homologation check,
        // which is why it also appears alone in the refused run below.
        EXPECT_EQ(janela->linhas, (QStringList{QStringLiteral("preto:"), QStringLiteral("preto:Iniciando geração e envio dos Boletos..."),
                                               QStringLiteral("verde:Geração dos Boletos Concluída...")}));
        EXPECT_EQ(chave(7), 0);
        // The dialog saw list 9 filled during the call, so it is emptied only after the dialog
        // returns.
        EXPECT_EQ(chave(9), 0);
    }
    // A failed generation is logged in red; an account without homologation warns and generates nothing.
    janela->linhas.clear();
    // From here the dialog reports failure. geracoes is not cleared, so the count further down
    // covers the whole test.
    janela->geracaoOk = false;
    {
        dataset::Query d;
        notas(d, {{9010, "A", nullptr}});
        boletos->gerarBoletos(d, OperacaoBoleto::Enviar);
        EXPECT_EQ(janela->linhas.last(), QStringLiteral("vermelho:Falha no Envio dos Boletos!"));
    }
    // The row of type 4 stays, so the refusal comes from type 3 on account 50 alone.
    exec(QStringLiteral("DELETE FROM KORVA_FIN.HOMOLOGACAO_BOLETO WHERE ID_ESPECIE_COBRANCA = 3"));
    janela->linhas.clear();
    // Drops earlier messages, so that the single one expected below belongs to the next run.
    clearMessages();
    {
        dataset::Query d;
        notas(d, {{9010, "A", nullptr}});
        boletos->gerarBoletos(d, OperacaoBoleto::Enviar);
    }
    // One entry from the resend and one from the failed generation; the run without homologation
    // adds none.
    EXPECT_EQ(janela->geracoes.size(), 2);
    EXPECT_EQ(janela->linhas, QStringList{QStringLiteral("preto:")});
    ASSERT_EQ(messages().size(), 1);
    // The message writes the charge type with five digits, so 3 is shown as 00003.
    EXPECT_TRUE(messages().first().contains(QStringLiteral("Não está homologada a impressão de boleto para a conta 7654321-0, espécie de cobrança 00003")))
        << messages().first().toStdString();
}

TEST_F(BoletosDoGerenciador, AFirstNfeWithADigitableLineResends)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.HOMOLOGACAO_BOLETO (ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE, HOMOLOGADO) VALUES (3, 50, '1'), (4, 50, '1')"));
    janela->nfe = 9000;
    dataset::Query d;
    notas(d, {{9000, "A", "23790.12345 60000.000001 01000.000009 1 90000000123456"}});
    // Unlike gerarBoletos, this call is given no operation: it picks one from the list, and the
    // digitable line in the first row makes it a resend.
    boletos->gerenciarBoletos(d);
    EXPECT_EQ(janela->geracoes, QStringList{QStringLiteral("1|reenviar|900")});
}

// The registration at the service from the shipping-list tab, the account homologated for production.
class BoletosDoGerenciadorNoServico : public BoletosDoGerenciador
{
protected:
    void SetUp() override
    {
        // The base goes first because it builds the manager and seeds the rows that the statements
        // below change.
        BoletosDoGerenciador::SetUp();
        ASSERT_TRUE(servico.inicia());
        // "PM" sends the titles to the service's production addresses instead of the module's
        // dialog.
        exec(QStringLiteral("UPDATE KORVA_FIN.CONTA_CORRENTE SET TIPO_REMESSA = 'PM'"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.HOMOLOGACAO_BOLETO (ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE, HOMOLOGADO) VALUES (3, 50, '1')"));
        janela->aba = AbaBoletos::Romaneio;
        janela->romaneios = {77};
    }
    void TearDown() override
    {
        servico.env.clear();
        BoletosDoGerenciador::TearDown();
    }
    ServicoBoletos servico;
};

TEST_F(BoletosDoGerenciadorNoServico, TitlesGetNossoNumeroAreRegisteredInProductionAndTheirPdfsStored)
{
    dataset::Query d;
    notas(d, {{9000, "A", nullptr}, {9010, "A", nullptr}});
    boletos->gerenciarBoletos(d);

    // The first title had no nosso número: every title got one before the registration.
    EXPECT_EQ(texto(QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 101")), QStringLiteral("1000"));
    // The numbers follow title order, 1000 for 101 and 1001 for 106. Title 102 takes none of this
    // sequence: the log below shows it under number 1.
    EXPECT_EQ(texto(QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 106")), QStringLiteral("1001"));
    // 101 and 106 (bank 237, account 50) registered in production; 102 has no bank and is refused.
    const auto inclusoes = servico.pedidos("POST", QStringLiteral("/producao/api/v1/boletos/lote"));
    // Three requests for three titles, of which the service accepted two. Both sizes are asserted
    // because the elements are read by index next.
    ASSERT_EQ(inclusoes.size(), 3);
    ASSERT_EQ(servico.servico.boletos().size(), 2);
    const standins::BoletosStandin::Boleto b101 = servico.servico.boletos().at(0);
    EXPECT_EQ(b101.recebido.value(QStringLiteral("TituloNossoNumero")).toString(), QStringLiteral("1000"));
    EXPECT_EQ(b101.recebido.value(QStringLiteral("SacadoCPFCNPJ")).toString(), QStringLiteral("12345678000195"));
    EXPECT_EQ(b101.recebido.value(QStringLiteral("CedenteContaCodigoBanco")).toString(), QStringLiteral("237"));
    // The amount travels as text in Brazilian form, with a dot for thousands and a comma for
    // decimals.
    EXPECT_EQ(b101.recebido.value(QStringLiteral("TituloValor")).toString(), QStringLiteral("1.234,56"));
    EXPECT_EQ(b101.recebido.value(QStringLiteral("SacadoEnderecoPais")).toString(), QStringLiteral("Brasil"));
    EXPECT_EQ(b101.recebido.value(QStringLiteral("hibrido")), QJsonValue(true));
    EXPECT_EQ(b101.recebido.value(QStringLiteral("TituloMensagem01")).toString(), QStringLiteral("Observacao do banco."));
    // The issuer's CNPJ goes in the header with its punctuation, while the payer's in the body has
    // digits only.
    EXPECT_EQ(inclusoes.at(0).header("cnpj-cedente"), QByteArray("98.765.432/0001-10"));
    // A registered title is marked with the account's type; the test of the unreadable answer
    // relies on this mark being absent.
    EXPECT_EQ(texto(QStringLiteral("SELECT TIPO_REMESSA FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 106")), QStringLiteral("PM"));

    // The whole list is compared, so the order counts too: the refused title's two lines come
    // before the accepted ones.
    EXPECT_EQ(janela->linhas,
              (QStringList{QStringLiteral("preto:Incluindo Boletos no PlugBoleto. Por Favor, Aguarde..."),
                           QStringLiteral("vermelho:Boleto com o título nosso número 1 não foi incluído. "),
                           QStringLiteral("vermelho:Verifique os campos Cedente Conta Número, Cedente Código Banco e/ou Cedente Convenio Número. Campos Obrigatórios. "),
                           QStringLiteral("verde:Boleto com título nosso número 1000 foi incluído."),
                           QStringLiteral("verde:Boleto com título nosso número 1001 foi incluído.")}));
    // One wait cursor for the whole run, switched on once and off once.
    EXPECT_EQ(janela->cursores, (QList<bool>{true, false}));
    // Consulted in production too (the list carries the account's flag): both PDFs stored, the first opened.
    EXPECT_EQ(servico.pedidos("GET", QStringLiteral("/cobranca-producao/")).size(), 2);
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE ORIGEM = 'A'")), 2);
    EXPECT_EQ(janela->abertos, QList<qint64>{101});
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.HISTORICO_PLUGBOLETO")), 5);
    // Key 10 is emptied here, although obterTipoRemessaBoleto called by itself leaves it filled.
    for (int k : {9, 10, 12, 13})
        EXPECT_EQ(chave(k), 0) << k;
    EXPECT_FALSE(boletos->Q_ParametrosPlugBoleto->Active());
    EXPECT_FALSE(boletos->Q_SolicitaPlugBoleto->Active());
}

// The service answers the registration with a text that is no JSON: the clerk is told so in Portuguese, with the
// text received, and no title is taken as registered (nothing stored of an answer not read).
TEST_F(BoletosDoGerenciadorNoServico, ARegistrationAnsweredWithBadJsonIsToldAndNothingIsTakenAsRegistered)
{
    // The answer has status 200 and JSON cut off in the middle, so the error can only come from
    // reading the body and not from the HTTP status.
    servico.servico.http().route("POST", QStringLiteral("/producao/api/v1/boletos/lote"),
                                 [](const standins::RecordedRequest &) { return standins::CannedResponse::text(200, "{\"_status\": \"sucesso\", \"_dados\": [{"); });
    dataset::Query d;
    notas(d, {{9000, "A", nullptr}, {9010, "A", nullptr}});
    // Stays empty when nothing is thrown, so the comparison below also fails in that case.
    QString erro;
    try {
        boletos->gerenciarBoletos(d);
    } catch (const core::Error &e) {
        erro = e.message();
    }
    EXPECT_EQ(erro, QString::fromUtf8("A resposta do serviço de boletos não é um JSON válido: {\"_status\": \"sucesso\", \"_dados\": [{"));
    // Proves that the request did go out and the error belongs to its answer.
    EXPECT_FALSE(servico.pedidos("POST", QStringLiteral("/producao/api/v1/boletos/lote")).isEmpty());
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TITULO_RECEBER_BOLETO")), 0);
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TITULO_RECEBER WHERE TIPO_REMESSA = 'PM'")), 0);
    EXPECT_TRUE(servico.servico.boletos().isEmpty());
    EXPECT_EQ(janela->abertos, QList<qint64>{});
}

// The server-mode console's rule for return invoices (ORIGEM "DE"): they take part only when the company gives
// them boletos, and a list ending with one runs the dialog showing return boletos.
TEST_F(BoletosDoGerenciador, ReturnInvoicesTakePartOnlyWhenTheCompanyGivesThemBoletos)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.HOMOLOGACAO_BOLETO (ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE, HOMOLOGADO) VALUES (3, 50, '1'), (4, 50, '1')"));
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 237 WHERE SEQUENCIAL_TITULO_RECEBER = 102"));
    // Switches on the rule for return invoices; what each then gets depends on the parameter of
    // its company.
    boletos->boletosDevolucao = true;
    // Without the parameter, or with 0, the return 9000 is dropped and 901 is sent as asked. With
    // 1 both notes stay, and the return at the end of the list turns Enviar into a "visualizar" of
    // returns.
    const struct
    {
        const char *nome;
        QVariant parametro; // DEVOLUCAO_ENTRADA_BOLETO of company 1; null: no row
        const char *geracao;
    } casos[] = {
        {"no parameter row", QVariant(), "1|enviar|901"},
        {"parameter 0", QVariant(0), "1|enviar|901"},
        {"parameter 1", QVariant(1), "1|visualizar|900,901|devolucao"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        exec(QStringLiteral("DELETE FROM KORVA_MAT.PARAMETRO_MATERIAIS WHERE CODIGO_EMPRESA = 1"));
        // A null parameter inserts nothing, so the first case tests a missing row and not a stored
        // zero.
        if (!caso.parametro.isNull())
            exec(QStringLiteral("INSERT INTO KORVA_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, DEVOLUCAO_ENTRADA_BOLETO) VALUES (1, :V)"),
                 db::Params{}.set(QStringLiteral("V"), caso.parametro.toInt()));
        janela->geracoes.clear();
        // Invoice 9010 is a sale, 9000 (the last row) a return.
        dataset::Query d;
        // Written out instead of using notas(), because the rule needs ORIGEM and CODIGO_EMPRESA,
        // which that helper does not select.
        d.SQL().SetText(QStringLiteral("SELECT 9010 AS ID_NOTA_FISCAL, 'A' AS SITUACAO, 'NF' AS ORIGEM, 1 AS CODIGO_EMPRESA FROM DUAL UNION ALL "
                                       "SELECT 9000, 'A', 'DE', 1 FROM DUAL"));
        d.Open();
        boletos->gerarBoletos(d, OperacaoBoleto::Enviar);
        EXPECT_EQ(janela->geracoes, QStringList{QString::fromLatin1(caso.geracao)}) << janela->linhas.join(QLatin1Char(';')).toStdString();
    }
}
