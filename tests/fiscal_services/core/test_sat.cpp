// The CF-e SAT client against the SAT manager's stand-in: the coupon's TX2 text written out by hand, the
// percent-encoded bodies byte for byte, the answers' fields, the coupon row after a send, a consultation and a
// cancellation, the constructor's checks, the character map and the tag writer.
#include "fiscal_services/core/U_SAT.h"

#include "platform/db/Connection.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/edoc_manager/CupomNFCeFixture.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUrl>

using namespace korva;
using namespace korva::fiscal_services;
using namespace korva::test::cupom_nfce;

namespace {

// Every mapped character gives exactly one character, even the ordinals, so "1ª" becomes "1." and
// text fitted to a width keeps its width. Letters outside the map, such as ñ and ï, pass through
// unchanged instead of being dropped.
TEST(TF_SAT, CharacterMapKeepsLengthAndOtherCharacters)
{
    const struct
    {
        const char *de, *para;
    } casos[] = {
        {"áàâã éèêë íìî óòôõ úùûü ç", "aaaa eeee iii oooo uuuu c"},
        {"ÁÀÂÃ ÉÈÊË ÍÌÎ ÓÒÔÕ ÚÙÛÜ Ç", "AAAA EEEE III OOOO UUUU C"},
        {"Nº 12, 1ª via", "N. 12, 1. via"},
        {"Señor ïÿ ~^", "Señor ïÿ ~^"},
        {"", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TF_SAT::ReplaceCaracteres(QString::fromUtf8(c.de)), QString::fromUtf8(c.para)) << c.de;
}

// The whole text is encoded as a single form value, so its own "=" signs and line breaks are
// encoded too. The set of characters left alone differs from QUrl::toPercentEncoding: "!$'()*@"
// stay as they are, "~" becomes %7E and a blank becomes "+". Letters with accents go as UTF-8
// bytes, "ç" giving %C3%A7, because this step does no character mapping.
TEST(TF_SAT, PercentEncodingOfAWholeBody)
{
    const struct
    {
        const char *texto;
        QByteArray corpo;
    } casos[] = {
        {"Formato=tx2\r\nINCLUIR", "Formato%3Dtx2%0D%0AINCLUIR"},
        {"a b!$'()*-.@_", "a+b!$'()*-.@_"},
        {"~/&+%:;,?#", "%7E%2F%26%2B%25%3A%3B%2C%3F%23"},
        {"ção", "%C3%A7%C3%A3o"},
        {"chavenota=35261212345678000195590009000001001000018", "chavenota%3D35261212345678000195590009000001001000018"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TF_SAT::CodificaTexto(QString::fromUtf8(c.texto)), c.corpo) << c.texto;
}

// GerarTags appends to the list it is given, which is why INCLUIR stays at the front. A null value
// drops its tag, while a blank one keeps the tag with nothing after "=". In C the outer blanks are
// trimmed, the CR LF pair becomes one blank and the character map is applied. The entry "fim" ends
// the run, so E is never written.
TEST(TF_SAT, TagsStopAtFimSkipNullsAndJoinLines)
{
    QStringList t{QStringLiteral("INCLUIR")};
    TF_SAT::GerarTags(t, {{QStringLiteral("A"), QStringLiteral(" ")},
                          {QStringLiteral("B"), QVariant()},
                          {QStringLiteral("C"), QString::fromUtf8("  linha um\r\nlinha dois çº ")},
                          {QStringLiteral("D"), 2.5},
                          {QStringLiteral("fim"), QStringLiteral("#FIM TAGS#")},
                          {QStringLiteral("E"), QStringLiteral("depois")}});
    EXPECT_EQ(t, (QStringList{QStringLiteral("INCLUIR"), QStringLiteral("A="), QStringLiteral("C=linha um linha dois c."), QStringLiteral("D=2.5")}));
}

// Each test gets its own fixture, with a fresh database and a manager listening on its own port,
// so rows, parameters and logged requests do not carry over. Coupon 5 is the one that the helpers
// below work on.
class SatStandin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Listening comes first because parametrosSat() stores sat.porta() in the database. A
        // failed ASSERT here ends SetUp, and googletest then skips the test body.
        ASSERT_TRUE(sat.listen());
        ASSERT_TRUE(pasta.isValid());
        sat.adicionaUsuario(QStringLiteral("GS"), QStringLiteral("caixa"), QStringLiteral("segredo"));
        banco = test::freshDatabase();
        cadastros(c());
        parametrosSat();
        cupom(c(), 5, 105);
        // The payment equals the item's total, 1.5 × 49.90 = 74.85, which the expected text
        // repeats as the tax base and as the amount paid.
        recebimento(c(), 51, 5, "M", 1, 74.85);
        // The coupon has a single item, so this 20 shows up twice in the expected text: in the
        // coupon's total W22 and in the item's M02.
        c().execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET VALOR_APROXIMADO_TRIBUTOS = 20 WHERE ID_CUPOM = 5"));
    }
    // Usable only after SetUp has assigned banco, since the connection pointer is dereferenced
    // without a check.
    db::Connection &c() { return *banco.connection; }
    // The qualified name is required: inside the class the plain name finds this member, which
    // takes no arguments, and hides the fixture function. ConstructorRefusesIncompleteParameters
    // calls it again to put back what a case has cleared.
    void parametrosSat() { korva::test::cupom_nfce::parametrosSat(c(), sat.porta()); }
    // Reads the row again at each call, so the checks see what was stored and not what a client
    // holds in memory. The column is pasted into the SQL because an identifier cannot be a bound
    // parameter; pass literal names.
    QVariant campo(const char *coluna)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = 5").arg(QLatin1String(coluna)));
    }
    // Builds a new client for coupon 5 at each call, so one made after an UPDATE starts from the
    // changed rows. Printing is replaced by noting the file name in impressos. The lambda captures
    // the fixture, so the client must not outlive it.
    std::unique_ptr<TSAT> novo()
    {
        auto s = std::make_unique<TSAT>(c(), 5, TTipoConexaoSat::tcDBE);
        s->pasta = pasta.path() + QLatin1Char('/');
        s->imprimir = [this](const QString &arquivo) { impressos << arquivo; };
        return s;
    }
    // Gives the body of the first request whose path ends in caminho, so a later request to the
    // same path is not seen here. With no match the result is empty, which makes the callers'
    // comparisons with non-empty text fail.
    QByteArray corpo(const char *caminho) const
    {
        for (const auto &r : sat.requisicoes())
            if (r.urlPath().endsWith(QLatin1String(caminho)))
                return r.body;
        return {};
    }

    standins::GerenciadorDocumentosStandin sat{standins::GerenciadorDocumentosStandin::Papel::Sat};
    test::FreshDatabase banco;
    QTemporaryDir pasta;
    QStringList impressos;
};

// The anonymous coupon of one item paid in cash, as the SAT receives it.
const char *const Tx2Cupom5 = "Formato=tx2\r\nIdIntegracao=5\r\nINCLUIR\r\n"
                              "versaoDadosEnt_A03=0.08\r\nCNPJ_B11=11222333000181\r\nsignAC_B12=ASSINATURA-AC\r\nnumeroCaixa_B14=003\r\n"
                              "CNPJ_C02=12345678000195\r\nIE_C12=281234567\r\nIM_C13=\r\ncRegTribISSQN_C15=\r\nindRatISSQN_C16=N\r\nCNPJ_E02=\r\n"
                              "vCFeLei12741_W22=20.00\r\n"
                              "INCLUIRITEM\r\nnItem_H02=1\r\ncProd_I02=1001\r\nxProd_I04=PICANHA BOVINA KG\r\nNCM_I05=02013000\r\nCFOP_I06=5102\r\n"
                              "uCom_I07=KG\r\nqCom_I08=1.5000\r\nvUnCom_I09=49.90\r\nindRegra_I11=A\r\nVITEM12741_M02=20.00\r\nOrig_N06=0\r\n"
                              "CST_N07=00\r\npICMS_N08=17.00\r\nCST_Q07=01\r\nvBC_Q08=74.85\r\npPIS_Q09=0.0165\r\nCST_S07=01\r\nvBC_S08=74.85\r\n"
                              "pCOFINS_S09=0.0760\r\nSALVARITEM\r\n"
                              "INCLUIRPARTE=PAGAMENTO\r\ncMP_WA03=01\r\nvMP_WA04=74.85\r\nSALVARPARTE=PAGAMENTO\r\nSALVAR";

TEST_F(SatStandin, SentConsultedAndCancelled)
{
    edoc_manager::TNFCe cfe;
    cfe.id_NFCe = 5;
    cfe.TipoEnvio = edoc_manager::TTipoEnvioNFCe::TeCFE;
    const edoc::TRetornoManager r = novo()->enviarCFESat(false, cfe, QStringLiteral("L"), QString());
    // The send fills cfe.NFCe line by line, and the same text, joined by CR LF with no break after
    // the final SALVAR, must be what the row keeps in TXT2.
    EXPECT_EQ(cfe.NFCe.join(QStringLiteral("\r\n")), QString::fromUtf8(Tx2Cupom5));
    EXPECT_EQ(campo("TXT2").toString(), QString::fromUtf8(Tx2Cupom5));
    // The body is the whole text, "=" and line breaks encoded, blanks as "+".
    const QByteArray esperado = QByteArray("Formato%3Dtx2%0D%0AIdIntegracao%3D5%0D%0AINCLUIR%0D%0AversaoDadosEnt_A03%3D0.08%0D%0A") +
                                "CNPJ_B11%3D11222333000181%0D%0AsignAC_B12%3DASSINATURA-AC%0D%0AnumeroCaixa_B14%3D003%0D%0A";
    EXPECT_TRUE(corpo("nfce/envia").startsWith(esperado)) << corpo("nfce/envia").left(200).toStdString();
    EXPECT_TRUE(corpo("nfce/envia").contains("xProd_I04%3DPICANHA+BOVINA+KG%0D%0A"));
    EXPECT_TRUE(corpo("nfce/envia").endsWith("SALVARPARTE%3DPAGAMENTO%0D%0ASALVAR"));

    const auto docs = sat.documentos();
    ASSERT_EQ(docs.size(), 1);
    const auto &d = docs.first();
    EXPECT_EQ(r.situacao, QStringLiteral("A"));
    EXPECT_EQ(r.codigoRetorno, QStringLiteral("100"));
    EXPECT_EQ(r.descricaoRetorno, QStringLiteral("Autorizado o uso da CFe pelo SAT."));
    EXPECT_EQ(r.chaveAcesso, d.chave);
    EXPECT_EQ(campo("SITUACAO").toString(), QStringLiteral("A"));
    EXPECT_EQ(campo("CHAVE_ACESSO").toString(), d.chave);
    EXPECT_EQ(campo("NUMERO_DOCUMENTO").toString(), d.numero);
    EXPECT_EQ(campo("SERIE_NFE").toString(), QStringLiteral("900"));
    // Compared as text down to the second, so fractions of a second do not count.
    EXPECT_EQ(campo("DATA_AUTORIZACAO").toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
              d.autorizacao.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    // Printed from the PDF the SAT answered (the point of sale's form "L").
    ASSERT_EQ(impressos.size(), 1);
    EXPECT_EQ(impressos.first(), pasta.path() + QLatin1Char('/') + d.chave + QStringLiteral(".pdf"));

    // A second consultation keeps the first authorisation date.
    const QDateTime primeira = campo("DATA_AUTORIZACAO").toDateTime();
    // The stored date is moved back one hour so that it differs from the one the manager answers;
    // a consultation that overwrote it would bring back primeira and fail the check below.
    c().execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET DATA_AUTORIZACAO = :D WHERE ID_CUPOM = 5"),
                db::Params{}.set(QStringLiteral("D"), primeira.addSecs(-3600), db::ParamType::DateTime));
    c().execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET SITUACAO = 'P' WHERE ID_CUPOM = 5"));
    EXPECT_EQ(novo()->ConsultarCFeSAT().situacao, QStringLiteral("A"));
    EXPECT_EQ(campo("DATA_AUTORIZACAO").toDateTime(), primeira.addSecs(-3600));

    const edoc::TRetornoManager cancelado = novo()->CancelarCFESAT(d.chave, QStringLiteral("Cancelamento da CFe."));
    // Exact equality shows that the key is all that is sent: the reason given to CancelarCFESAT is
    // not in the body.
    EXPECT_EQ(corpo("nfce/cancela"), QByteArray("chavenota%3D") + d.chave.toLatin1());
    EXPECT_EQ(cancelado.situacao, QStringLiteral("C"));
    EXPECT_EQ(cancelado.descricaoRetorno, QStringLiteral("|Cupom cancelado com sucesso"));
    EXPECT_EQ(campo("SITUACAO").toString(), QStringLiteral("A")) << "the cancellation's record is the console's";
    // It is the consultation, not the cancellation, that moves the row from "A" to "C", with code
    // 101 where the authorised coupon had 100.
    const edoc::TRetornoManager consultado = novo()->ConsultarCFeSAT();
    EXPECT_EQ(consultado.situacao, QStringLiteral("C"));
    EXPECT_EQ(consultado.codigoRetorno, QStringLiteral("101"));
    EXPECT_EQ(campo("SITUACAO").toString(), QStringLiteral("C"));

    // A second cancellation is refused by its code.
    const edoc::TRetornoManager outra = novo()->CancelarCFESAT(d.chave, QString());
    // A refusal is returned, not thrown. An empty situacao tells it apart from the "C" of a
    // success, and the description joins a fixed opening, the manager's code and its message, with
    // the delimiter still in front.
    EXPECT_EQ(outra.situacao, QString());
    EXPECT_EQ(outra.descricaoRetorno, QString::fromUtf8("\r Problema ao Cancelar CFe pelo SAT. \r07007: |Cupom não pode ser cancelado (situação CANCELADA)"));
}

TEST_F(SatStandin, PrinterLineFromTheCallerAndPrintingFromThePointOfSale)
{
    c().execute(QStringLiteral("UPDATE KORVA_PDV.PDV SET FORMA_IMPRESSAO = 'E', NFCE_IMPRESSORA = ''"));
    edoc_manager::TNFCe cfe;
    cfe.id_NFCe = 5;
    auto s = novo();
    s->GerarTX2Sat(cfe, QStringLiteral("E"), QStringLiteral("Caixa 1"));
    // The printer passed by the caller becomes the last line before SALVAR, although
    // NFCE_IMPRESSORA is empty in the point of sale.
    EXPECT_EQ(cfe.NFCe.mid(cfe.NFCe.size() - 2), (QStringList{QStringLiteral("Impressora=Caixa 1"), QStringLiteral("SALVAR")}));
    s->ImprimirCFE(QStringLiteral("K1"));
    const QString consulta = QString::fromLatin1(sat.requisicoes().last().path);
    // ImprimirCFE takes the printer from the point of sale, not from the "Caixa 1" given to
    // GerarTX2Sat on the same client. With an empty name the Impressora parameter is left out
    // altogether, not sent empty.
    EXPECT_TRUE(consulta.endsWith(QLatin1String("/ManagerAPIWeb/nfce/imprime?ChaveNota=K1&Url=0&ModoImpressao=impressora&quantidade=1"))) << consulta.toStdString();
    c().execute(QStringLiteral("UPDATE KORVA_PDV.PDV SET NFCE_IMPRESSORA = 'Térmica 2'"));
    novo()->ImprimirCFE(QStringLiteral("K1"));
    EXPECT_TRUE(sat.requisicoes().last().path.endsWith("&Impressora=T%C3%A9rmica+2&quantidade=1")) << sat.requisicoes().last().path.toStdString();
}

TEST_F(SatStandin, UnknownCouponAndAnswersWithoutTheDelimiter)
{
    // Coupon 5 exists in the database but has not been sent, so the manager has no document to
    // answer with.
    EXPECT_THROW(novo()->ConsultarCFeSAT(), TRegistroNaoEncontrado);
    c().execute(QStringLiteral("UPDATE KORVA_PDV.PARAMETROS SET SAT_DELIMITADOR = '#'"));
    // An answer whose fields are separated otherwise ("|") than configured ("#").
    sat.programaCaminho(QStringLiteral("nfce/cancela"), standins::DesfechoGerenciador::paralisado(), 1);
    try {
        novo()->CancelarCFESAT(QStringLiteral("123"), QString());
        FAIL() << "no delimiter in the answer";
    } catch (const core::Exception &e) {
        EXPECT_TRUE(e.message().startsWith(QString::fromUtf8("O Delimitador de arquivo, para documentos do tipo CFE"))) << e.message().toStdString();
    }
    // A send whose consultation fails is wrapped with the send's opening.
    c().execute(QStringLiteral("UPDATE KORVA_PDV.PARAMETROS SET SAT_DELIMITADOR = '|'"));
    // Only the consultation is made to fail; the send before it goes through. The caller gets the
    // opening plus the manager's message, without the exception's class name.
    sat.programaCaminho(QStringLiteral("nfce/consultaoffline"), standins::DesfechoGerenciador::excecao(QStringLiteral("EspdManSatException"), QStringLiteral("SAT ocupado")));
    edoc_manager::TNFCe cfe;
    cfe.id_NFCe = 5;
    try {
        novo()->enviarCFESat(false, cfe, QString(), QString());
        FAIL();
    } catch (const core::Exception &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Ocorreu um erro ao enviar o CF-e ao SAT. Segue abaixo o erro retornado.\r SAT ocupado"));
    }
    EXPECT_FALSE(campo("TXT2").toString().isEmpty()) << "the text sent is kept";
}

TEST_F(SatStandin, ConstructorRefusesIncompleteParameters)
{
    const struct
    {
        // A null mensagem marks the case that must construct without error: a coupon with customer
        // 30, whose address is complete at that point.
        const char *comando, *mensagem;
    } casos[] = {
        {"UPDATE KORVA_PDV.PDV SET SAT_PORTA = NULL", "Os parâmetros de comunicação do SAT não estão informados na Tela Parametros de PDV, aba SAT."},
        {"UPDATE KORVA_PDV.PARAMETROS SET SAT_DELIMITADOR = NULL",
         "O delimitador de campo utilizado na leitura do arquivo de retorno não está configurado na korva_pdv.parametros campo sat_delimitador."},
        {"UPDATE KORVA_PDV.PARAMETROS SET CNPJ_SOFTWARE_HOUSE = NULL", "O CNPJ da Software House não está parametrizado."},
        {"UPDATE KORVA_PDV.PDV SET SAT_VERSAO = NULL", "A versão do SAT utilizado não está parametrizada."},
        {"UPDATE KORVA_PDV.PARAMETROS SET SAT_ID_MODELO_DOCUMENTO = NULL", "O modelo de documento utilizado para o SAT não está parametrizado."},
        {"UPDATE KORVA_PDV.PDV SET SAT_SIGN_AC = NULL", "A assinatura do SAT não está parametrizada."},
        // An informed customer without a neighbourhood (MARIA DA SILVA has street, town and state).
        {"UPDATE KORVA_PDV.CUPOM SET CPF = '12345678909', ID_ENTIDADE = 30", nullptr},
    };
    for (const auto &caso : casos) {
        c().execute(QString::fromLatin1(caso.comando));
        if (caso.mensagem) {
            try {
                TSAT s(c(), 5, TTipoConexaoSat::tcDBE);
                // ADD_FAILURE does not return, unlike FAIL, so the parameters are still restored
                // below and the remaining cases run.
                ADD_FAILURE() << caso.comando;
            } catch (const core::Exception &e) {
                EXPECT_EQ(e.message(), QString::fromUtf8(caso.mensagem));
            }
        } else {
            EXPECT_NO_THROW(TSAT(c(), 5, TTipoConexaoSat::tcDBE)) << caso.comando;
        }
        // Each case clears one thing, so everything is put back before the next; otherwise an
        // earlier gap could raise its own message first.
        parametrosSat();
        c().execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET CPF = '00000000000', ID_ENTIDADE = NULL"));
    }
    // The same customer passed in the loop's last case, so the missing BAIRRO alone accounts for
    // the error.
    c().execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET CPF = '12345678909', ID_ENTIDADE = 30"));
    c().execute(QStringLiteral("UPDATE KORVA_PDV.ENTIDADE SET BAIRRO = NULL WHERE ID_ENTIDADE = 30"));
    try {
        TSAT s(c(), 5, TTipoConexaoSat::tcDBE);
        FAIL();
    } catch (const core::Exception &e) {
        EXPECT_EQ(e.message(),
                  QString::fromUtf8("O bairro do cliente não foi informado. Por favor verifique se o bairro está informado no cadastro do cliente."));
    }
}

TEST_F(SatStandin, InformedCustomerWritesNameAndAddress)
{
    c().execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET CPF = '12345678909', ID_ENTIDADE = 30 WHERE ID_CUPOM = 5"));
    edoc_manager::TNFCe cfe;
    cfe.id_NFCe = 5;
    novo()->GerarTX2Sat(cfe, QString(), QString());
    const QString texto = cfe.NFCe.join(QLatin1Char('\n'));
    // One unbroken stretch of text checks the order as well as the values. The customer's lines
    // come between the empty CNPJ_E02 and W22, which directly follow each other in the anonymous
    // coupon.
    EXPECT_TRUE(texto.contains(QLatin1String("indRatISSQN_C16=N\nCNPJ_E02=\nCPF_E03=12345678909\nXNOME_E04=MARIA DA SILVA\nxLgr_G02=RUA DAS FLORES\n"
                                             "nro_G03=S/N\nxBairro_G05=CENTRO\nxMun_G06=Ponta Pora\nUF_G07=MS\nvCFeLei12741_W22=20.00\n")))
        << texto.toStdString();
}

// The company's and the rural property's CNPJs go without their masks, a CNPJ with letters keeping them (in upper
// case; "12ABC34501DE" gives check digits 3 and 5, "9XK2MPQR0001" 0 and 2, each character worth its code minus 48),
// one of digits as always.
TEST_F(SatStandin, CnpjsWithLettersKeepThem)
{
    korva::test::cupom_nfce::insere(c(), "KORVA_PDV.PROPRIEDADE_RURAL", {{"ID_PROPRIEDADE_RURAL", 1}, {"CNPJ", "33.444.555/0001-81"},
                                                                        {"LOGRADOURO", "FAZENDA BOA VISTA"}, {"BAIRRO", "ZONA RURAL"}, {"ID_CIDADE", 2},
                                                                        {"CEP", "79904-000"}});
    // With a rural property on the coupon, CNPJ_E02 carries the property's CNPJ; for the same
    // customer without one, the test above expects it empty.
    c().execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET CPF = '12345678909', ID_ENTIDADE = 30, ID_PROPRIEDADE_RURAL = 1 WHERE ID_CUPOM = 5"));
    const struct
    {
        // First check digit of "12ABC34501DE": the values 1, 2, 17, 18, 19, 3, 4, 5, 0, 1, 20, 21
        // with weights 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 add up to 459; 459 mod 11 is 8, and 11 −
        // 8 = 3.
        const char *empresa, *propriedade, *emitente, *destinatario;
    } casos[] = {
        {"12.ABC.345/01DE-35", "9x.k2m.pqr/0001-02", "12ABC34501DE35", "9XK2MPQR000102"},
        {"12.345.678/0001-95", "33.444.555/0001-81", "12345678000195", "33444555000181"},
    };
    for (const auto &k : casos) {
        c().execute(QStringLiteral("UPDATE KORVA_PDV.EMPRESA SET CNPJ = :C WHERE CODIGO_EMPRESA = 1"), db::Params{{QStringLiteral("C"), QString::fromLatin1(k.empresa)}});
        c().execute(QStringLiteral("UPDATE KORVA_PDV.PROPRIEDADE_RURAL SET CNPJ = :C WHERE ID_PROPRIEDADE_RURAL = 1"),
                    db::Params{{QStringLiteral("C"), QString::fromLatin1(k.propriedade)}});
        // A new object in each round, so lines from the round before cannot satisfy the checks.
        edoc_manager::TNFCe cfe;
        cfe.id_NFCe = 5;
        novo()->GerarTX2Sat(cfe, QString(), QString());
        // On a string list, contains() compares whole lines, so a leftover mask character or a
        // lower-case letter fails.
        EXPECT_TRUE(cfe.NFCe.contains(QStringLiteral("CNPJ_C02=") + QString::fromLatin1(k.emitente))) << cfe.NFCe.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(cfe.NFCe.contains(QStringLiteral("CNPJ_E02=") + QString::fromLatin1(k.destinatario))) << cfe.NFCe.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
