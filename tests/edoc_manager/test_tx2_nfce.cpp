// The point-of-sale coupon's TX2 text on a seeded database: whole texts worked out by hand for a cash sale,
// a sale with change, two card payments of different brands through the card terminal and a sale through an
// intermediary; the brand table and the rules of the recipient and the technical note.
#include "edoc_manager/core/Tx2NFCe.h"
#include "edoc_manager/core/Tx2NFe.h"
#include "platform/fiscal/Tx2NFe.h"
#include "tests/edoc_manager/CupomNFCeFixture.h"
#include "tests/support/TestDatabase.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::edoc_manager;
using namespace korva::test::cupom_nfce;

namespace {

class Tx2NFCeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        banco = test::freshDatabase();
        c().session().setServerClockOverride(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
        cadastros(c());
        contexto.parametros = leParametrosNFCe(c(), 1, 3);
        contexto.descricaoAmbiente = QString::fromUtf8("Produção");
        contexto.log = [this](const QString &t, bool erro) { log << (erro ? QStringLiteral("[vermelho] ") : QString()) + t; };
    }
    db::Connection &c() { return *banco.connection; }

    QStringList texto(int id, TTipoEnvioNFCe tipo = TTipoEnvioNFCe::teNFCE)
    {
        TNFCe cupom;
        cupom.id_NFCe = id;
        cupom.TipoEnvio = tipo;
        montarTx2NFCe(c(), cupom, contexto);
        return cupom.NFCe;
    }

    test::FreshDatabase banco;
    ContextoTx2NFCe contexto;
    QStringList log;
};

TEST_F(Tx2NFCeTest, WholeTextsOfTheSales)
{
    // 1: cash, exact. 2: cash with 5.15 of change for a named customer. 3: two cards through the terminal,
    // Visa by its operator and Mastercard by the administrator's name in network REDE; a third card payment
    // undone at the terminal is not part of the sale. 4: sold through the category's intermediary.
    cupom(c(), 1, 101);
    recebimento(c(), 11, 1, "M", 1, 74.85);
    cupom(c(), 2, 102, "D", "12345678909", 5.15, {}, 30);
    recebimento(c(), 21, 2, "M", 1, 74.85);
    cupom(c(), 3, 103);
    recebimento(c(), 31, 3, "T", 3, 40.00, 1, {}, QStringLiteral("CIELO"), QStringLiteral("AUT123"));
    recebimento(c(), 32, 3, "T", 4, 34.85, {}, QStringLiteral("MASTERCARD"), QStringLiteral("REDE"), QStringLiteral("AUT456"));
    recebimento(c(), 33, 3, "T", 3, 74.85, 1, {}, {}, QStringLiteral("AUT999"), {"CRT", "CNC"});
    cupom(c(), 4, 104, "D", "00000000000", {}, 7);
    recebimento(c(), 41, 4, "M", 1, 74.85);

    const QStringList fim{QStringLiteral("SALVAR")};
    EXPECT_EQ(texto(1), cabecalhoTx2(101) + corpoTx2() + parteYA({"TPAG_YA02=01", "VPAG_YA03=74.85", "VTROCO_YA09=0.00"}) + fim);

    const QStringList destinatario{QStringLiteral("CPF_E03=12345678909"), QStringLiteral("XNOME_E04=MARIA DA SILVA"),
                                   QStringLiteral("XLGR_E06=RUA DAS FLORES"),  QStringLiteral("NRO_E07=S/N"),
                                   QStringLiteral("XBAIRRO_E09=CENTRO"),       QStringLiteral("CMUN_E10=5006606"),
                                   QStringLiteral("XMUN_E11=Ponta Pora"),      QStringLiteral("UF_E12=MS"),
                                   QStringLiteral("CEP_E13=79900000"),         QStringLiteral("FONE_E16=67999998888"),
                                   QStringLiteral("CPAIS_E14=1058"),           QStringLiteral("XPAIS_E15=BRASIL"),
                                   QStringLiteral("INDIEDEST_E16A=9")};
    EXPECT_EQ(texto(2), cabecalhoTx2(102) + destinatario + corpoTx2() + parteYA({"TPAG_YA02=01", "VPAG_YA03=80.00", "VTROCO_YA09=5.15"}) + fim);

    EXPECT_EQ(texto(3), cabecalhoTx2(103) + corpoTx2() +
                            parteYA({"TPAG_YA02=03", "VPAG_YA03=40.00", "TPINTEGRA_YA04A=1", "CNPJ_YA05=01027058000191", "TBAND_YA06=01", "CAUT_YA07=AUT123"}) +
                            parteYA({"TPAG_YA02=04", "VPAG_YA03=34.85", "TPINTEGRA_YA04A=1", "CNPJ_YA05=01425787000104", "TBAND_YA06=02", "CAUT_YA07=AUT456"}) +
                            fim);

    const QStringList yb{QStringLiteral("INCLUIRPARTE=YB"), QStringLiteral("CNPJ_YB02=99888777000166"),
                         QStringLiteral("IDCADINTTRAN_YB03=loja-frigorifico"), QStringLiteral("SALVARPARTE=YB")};
    EXPECT_EQ(texto(4), cabecalhoTx2(104, "1") + corpoTx2() + parteYA({"TPAG_YA02=01", "VPAG_YA03=74.85", "CNPJ_YA05=99888777000166", "VTROCO_YA09=0.00"}) + yb + fim);
    EXPECT_TRUE(log.isEmpty());
}

// Before the technical note is in force (by the database server's date) neither the intermediary indicator nor
// the intermediary's part is written, and the card operators' CNPJ is left out.
TEST_F(Tx2NFCeTest, IntermediaryOnlyOnceTheNoteIsInForce)
{
    cupom(c(), 4, 104, "D", "00000000000", {}, 7);
    recebimento(c(), 41, 4, "M", 1, 74.85);
    c().session().setServerClockOverride(QDateTime(QDate(2021, 12, 31), QTime(23, 0)));
    const QStringList t = texto(4);
    EXPECT_FALSE(t.join(QLatin1Char('\n')).contains(QLatin1String("INDINTERMED")));
    EXPECT_FALSE(t.contains(QStringLiteral("INCLUIRPARTE=YB")));
    EXPECT_FALSE(t.join(QLatin1Char('\n')).contains(QLatin1String("CNPJ_YA05")));

    // The note is looked up by the coupon's fiscal model: none is in force for a model without dates.
    c().session().setServerClockOverride(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    EXPECT_TRUE(texto(4).contains(QStringLiteral("INCLUIRPARTE=YB")));
    c().execute(QStringLiteral("INSERT INTO KORVA_PDV.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO) VALUES (3, '59')"));
    c().execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET ID_MODELO_DOCUMENTO_EFD = 3 WHERE ID_CUPOM = 4"));
    EXPECT_FALSE(texto(4).contains(QStringLiteral("INCLUIRPARTE=YB")));
}

// A payment of code 16 before the note is in force stops the build with the red message; the server's date
// decides, whatever the workstation's clock says.
TEST_F(Tx2NFCeTest, NewPaymentCodesBeforeTheirDate)
{
    cupom(c(), 5, 105);
    recebimento(c(), 51, 5, "M", 16, 74.85);
    c().session().setServerClockOverride(QDateTime(QDate(2021, 6, 1), QTime(8, 0)));
    EXPECT_THROW(texto(5), PagamentoForaDeVigencia);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.first(), QString::fromUtf8("[vermelho] Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão válidos a partir "
                                             "do dia 01/01/2022 00:00:00 para o ambiente de Produção."));
    c().session().setServerClockOverride(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    EXPECT_TRUE(texto(5).contains(QStringLiteral("TPAG_YA02=16")));
}

// Homologation: the recipient's name and only the first item's description carry the texts; the printer line
// for print form "E"; the e-mail lines; the NCM and CEST without dots.
TEST_F(Tx2NFCeTest, HomologationPrinterEmailAndCodes)
{
    c().execute(QStringLiteral("UPDATE KORVA_PDV.PARAMETROS SET IDENTIFICACAO_AMBIENTE_NFCE = 2, FORMA_IMPRESSAO = 'E', NFCE_IMPRESSORA = 'CAIXA 03'"));
    contexto.parametros = leParametrosNFCe(c(), 1, 3);
    cupom(c(), 6, 106, "D", "12345678909", {}, {}, 30);
    test::cupom_nfce::insere(c(), "KORVA_PDV.PRODUTO", {{"ID_PRODUTO", 11}, {"CODIGO", "2002"}, {"DESCRICAO", "LINGUICA"}, {"NCM", "99"}, {"CEST", "17.077.00"},
                                                        {"UNIDADE", "UN"}});
    test::cupom_nfce::insere(c(), "KORVA_PDV.CUPOM_ITEM", {{"ID_CUPOM_ITEM", 62}, {"ID_CUPOM", 6}, {"SEQUENCIAL_INS", 2}, {"ID_PRODUTO", 11},
                                                           {"CODIGO_NATUREZA_OPERACAO", 5102}, {"CFOP", "5102"}, {"QUANTIDADE", 1.0}, {"VALOR_UNITARIO", 10.0},
                                                           {"VALOR_BRUTO", 10.0}, {"ORIGEM", 0}, {"ICMS_CST", "060"}, {"PIS_CST", "04"}, {"COFINS_CST", "04"}});
    c().execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET EMAIL = 'maria@exemplo.com.br' WHERE ID_CUPOM = 6"));
    recebimento(c(), 61, 6, "M", 1, 84.85);
    const QStringList t = texto(6);
    EXPECT_TRUE(t.contains(QStringLiteral("XNOME_E04=NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL")));
    EXPECT_TRUE(t.contains(QStringLiteral("XPROD_I04=NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL")));
    EXPECT_TRUE(t.contains(QStringLiteral("XPROD_I04=LINGUICA")));
    EXPECT_TRUE(t.contains(QStringLiteral("NCM_I05=99")));
    EXPECT_TRUE(t.contains(QStringLiteral("CEST_I05C=1707700")));
    // CST 060 of the second item: origin and situation only; PIS/COFINS 04 without base, rate and value.
    const qsizetype k = t.indexOf(QStringLiteral("NITEM_H02=2"));
    ASSERT_GT(k, 0);
    const QStringList item2 = t.mid(k, t.indexOf(QStringLiteral("SALVARITEM"), k) - k);
    EXPECT_TRUE(item2.contains(QStringLiteral("CST_N12=60")));
    EXPECT_FALSE(item2.join(QLatin1Char('\n')).contains(QLatin1String("VBC_N15")));
    EXPECT_TRUE(item2.contains(QStringLiteral("CST_Q06=04")));
    EXPECT_FALSE(item2.join(QLatin1Char('\n')).contains(QLatin1String("VPIS_Q09")));
    EXPECT_EQ(t.mid(t.size() - 6), (QStringList{QStringLiteral("Impressora=CAIXA 03"), QStringLiteral("EmailDestinatario=maria@exemplo.com.br"),
                                                QString::fromUtf8("Assunto= Você recebeu uma NFC-e!"),
                                                QStringLiteral("Texto=Segue em anexo o XML e o PDF da NFC-e"), QStringLiteral("AnexaPDF=1"),
                                                QStringLiteral("SALVAR")}));
}

// A rural property with a CNPJ is the recipient's document and address; the customer keeps the name.
TEST_F(Tx2NFCeTest, RuralPropertyAsRecipient)
{
    test::cupom_nfce::insere(c(), "KORVA_PDV.PROPRIEDADE_RURAL", {{"ID_PROPRIEDADE_RURAL", 1}, {"CNPJ", "33.444.555/0001-81"}, {"LOGRADOURO", "FAZENDA BOA VISTA"},
                                                                 {"BAIRRO", "ZONA RURAL"}, {"ID_CIDADE", 2}, {"CEP", "79904-000"}});
    cupom(c(), 7, 107, "D", "12345678909", {}, {}, 30);
    c().execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET ID_PROPRIEDADE_RURAL = 1 WHERE ID_CUPOM = 7"));
    recebimento(c(), 71, 7, "M", 1, 74.85);
    const QStringList t = texto(7);
    const qsizetype k = t.indexOf(QStringLiteral("CRT_C21=3"));
    ASSERT_GT(k, 0);
    EXPECT_EQ(t.mid(k + 1, 12), (QStringList{QStringLiteral("CNPJ_E02=33444555000181"), QStringLiteral("XNOME_E04=MARIA DA SILVA"),
                                             QStringLiteral("XLGR_E06=FAZENDA BOA VISTA"), QStringLiteral("NRO_E07=S/N"), QStringLiteral("XBAIRRO_E09=ZONA RURAL"),
                                             QStringLiteral("CMUN_E10=5006606"), QStringLiteral("XMUN_E11=Ponta Pora"), QStringLiteral("UF_E12=MS"),
                                             QStringLiteral("CEP_E13=79904000"), QStringLiteral("CPAIS_E14=1058"), QStringLiteral("XPAIS_E15=BRASIL"),
                                             QStringLiteral("INDIEDEST_E16A=9")}));
}

// The company's, the rural property's and the card operator's CNPJs go as they are registered, without their masks:
// a CNPJ with letters keeps them (in upper case), one of digits goes as always. "12ABC34501DE" gives check digits 3
// and 5, "9XK2MPQR0001" and "AB12CD34EF56" 0 and 2 (each character worth its code minus 48).
TEST_F(Tx2NFCeTest, CnpjsWithLettersKeepThem)
{
    test::cupom_nfce::insere(c(), "KORVA_PDV.PROPRIEDADE_RURAL", {{"ID_PROPRIEDADE_RURAL", 1}, {"CNPJ", "33.444.555/0001-81"}, {"LOGRADOURO", "FAZENDA BOA VISTA"},
                                                                 {"BAIRRO", "ZONA RURAL"}, {"ID_CIDADE", 2}, {"CEP", "79904-000"}});
    const struct
    {
        const char *empresa, *propriedade, *operadora, *emitente, *destinatario, *credenciadora;
    } casos[] = {
        {"12.ABC.345/01DE-35", "9X.K2M.PQR/0001-02", "AB.12C.D34/EF56-02", "12ABC34501DE35", "9XK2MPQR000102", "AB12CD34EF5602"},
        {"12.abc.345/01de-35", "9xk2mpqr000102", "ab12cd34ef5602", "12ABC34501DE35", "9XK2MPQR000102", "AB12CD34EF5602"},
        {"12.345.678/0001-95", "33.444.555/0001-81", "01.027.058/0001-91", "12345678000195", "33444555000181", "01027058000191"},
    };
    int id = 50;
    for (const auto &k : casos) {
        ++id;
        c().execute(QStringLiteral("UPDATE KORVA_PDV.EMPRESA SET CNPJ = :C WHERE CODIGO_EMPRESA = 1"), db::Params{{QStringLiteral("C"), QString::fromLatin1(k.empresa)}});
        c().execute(QStringLiteral("UPDATE KORVA_PDV.PROPRIEDADE_RURAL SET CNPJ = :C WHERE ID_PROPRIEDADE_RURAL = 1"),
                    db::Params{{QStringLiteral("C"), QString::fromLatin1(k.propriedade)}});
        c().execute(QStringLiteral("UPDATE KORVA_PDV.ENTIDADE SET CPF_CNPJ = :C WHERE ID_ENTIDADE = 20"), db::Params{{QStringLiteral("C"), QString::fromLatin1(k.operadora)}});
        cupom(c(), id, 100 + id, "D", "12345678909", {}, {}, 30);
        c().execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET ID_PROPRIEDADE_RURAL = 1 WHERE ID_CUPOM = :I"), db::Params{{QStringLiteral("I"), id}});
        recebimento(c(), id * 10 + 1, id, "T", 3, 74.85, 1, {}, QStringLiteral("CIELO"), QStringLiteral("AUT123"));
        const QStringList t = texto(id);
        EXPECT_TRUE(t.contains(QStringLiteral("CNPJ_C02=") + QString::fromLatin1(k.emitente))) << k.empresa;
        EXPECT_TRUE(t.contains(QStringLiteral("CNPJ_E02=") + QString::fromLatin1(k.destinatario))) << k.propriedade;
        EXPECT_TRUE(t.contains(QStringLiteral("CNPJ_YA05=") + QString::fromLatin1(k.credenciadora))) << k.operadora;
        EXPECT_EQ(leParametrosNFCe(c(), 1, 3).cnpj, QString::fromLatin1(k.emitente)) << k.empresa;
    }
}

// Layout 3.10: the payment indicator, the relieved ICMS of the totals only, no poverty-fund or retained-ST totals, the cash payment
// without the change, the item's bar code blank, and the change after "SALVAR".
TEST_F(Tx2NFCeTest, Layout310)
{
    c().execute(QStringLiteral("UPDATE KORVA_PDV.PARAMETROS SET VERSAO_XML_NFCE = '3.10', VERSAO_XML = '3.10'"));
    contexto.parametros = leParametrosNFCe(c(), 1, 3);
    cupom(c(), 8, 108, "D", "00000000000", 5.15);
    recebimento(c(), 81, 8, "M", 1, 74.85);
    const QStringList t = texto(8);
    const QString todo = t.join(QLatin1Char('\n'));
    EXPECT_TRUE(t.contains(QStringLiteral("VERSAO_A02=3.10")));
    EXPECT_TRUE(t.contains(QStringLiteral("INDPAG_B05=0")));
    for (const char *ausente : {"VFCP_W04H", "VFCPST_W06A", "VFCPSTRET_W06B", "VIPIDEVOL_W12A", "CEANTRIB_I12", "VTROCO_YA09"})
        EXPECT_FALSE(todo.contains(QLatin1String(ausente))) << ausente;
    EXPECT_EQ(t.count(QStringLiteral("VICMSDESON_W04A=0.00")), 1) << "the totals' line only";
    EXPECT_TRUE(t.contains(QStringLiteral("CEAN_I03=")));
    EXPECT_TRUE(t.contains(QStringLiteral("VPAG_YA03=74.85")));
    EXPECT_EQ(t.mid(t.size() - 2), (QStringList{QStringLiteral("SALVAR"), QStringLiteral("ValorTroco=5.15")}));
}

// The texts as the document manager takes them: converted by the fiscal kit and checked against the national
// schema (the converter refuses what the schema refuses). The anonymous consumer's document has no recipient at
// all; an identified one's recipient holds the CPF and the indicator; the NF-e made at the point of sale carries
// its series and number in the identification's order and no IPI group when there is no IPI.
TEST_F(Tx2NFCeTest, TheTextsConvertAndPassTheNationalSchema)
{
    const auto nfe = [&](int id, int numero) {
        const QString k = standins::GerenciadorDocumentosStandin::montaChave(QStringLiteral("50"), QStringLiteral("2612"), CnpjEmpresa,
                                                                             QStringLiteral("55"), 1, numero, 1, 12345678);
        c().execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET CHAVE_ACESSO = :K, CODIGO_MODELO_DOCUMENTO = '55', SERIE_NFE = '1', "
                                   "NUMERO_DOCUMENTO = :N WHERE ID_CUPOM = :ID"),
                    db::Params{}.set(QStringLiteral("K"), k).set(QStringLiteral("N"), numero).set(QStringLiteral("ID"), id));
    };
    cupom(c(), 1, 101);
    recebimento(c(), 11, 1, "M", 1, 74.85);
    cupom(c(), 2, 102, "D", "12345678909", {}, {}, 30);
    recebimento(c(), 21, 2, "M", 1, 74.85);
    cupom(c(), 3, 103);
    recebimento(c(), 31, 3, "M", 1, 74.85);
    nfe(3, 203);
    cupom(c(), 4, 104, "D", "12345678909", {}, {}, 30);
    recebimento(c(), 41, 4, "M", 1, 74.85);
    nfe(4, 204);

    const struct
    {
        int id;
        TTipoEnvioNFCe tipo;
        const char *ide; // the identification from the model to the emission
        const char *destinatario; // the recipient group, or null for none
    } casos[] = {
        {1, TTipoEnvioNFCe::teNFCE, "<mod>65</mod><serie>1</serie><nNF>101</nNF><dhEmi>2026-12-14T10:00:00-03:00</dhEmi>", nullptr},
        {2, TTipoEnvioNFCe::teNFCE, "<mod>65</mod><serie>1</serie><nNF>102</nNF><dhEmi>2026-12-14T10:00:00-03:00</dhEmi>",
         "<dest><CPF>12345678909</CPF><xNome>MARIA DA SILVA</xNome>"},
        {3, TTipoEnvioNFCe::TeNFE, "<mod>55</mod><serie>1</serie><nNF>203</nNF><dhEmi>2026-12-14T10:00:00-03:00</dhEmi>", nullptr},
        {4, TTipoEnvioNFCe::TeNFE, "<mod>55</mod><serie>1</serie><nNF>204</nNF><dhEmi>2026-12-14T10:00:00-03:00</dhEmi>",
         "<dest><CPF>12345678909</CPF><xNome>MARIA DA SILVA</xNome>"},
    };
    static const QRegularExpression id(QStringLiteral("^ID_A03=NFC?E"));
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.id);
        QStringList t = texto(caso.id, caso.tipo);
        t.replaceInStrings(id, QStringLiteral("ID_A03=NFe"));
        fiscal::LoteNFeConvertido lote;
        try {
            lote = fiscal::ConverterTx2NFe(t.join(QStringLiteral("\r\n")), QStringLiteral(KORVA_XSD_DIR));
        } catch (const fiscal::ConversaoTx2Error &e) {
            ADD_FAILURE() << e.message().toStdString();
            continue;
        }
        ASSERT_EQ(lote.notas.size(), 1u);
        const QString xml = QString::fromUtf8(lote.notas.front().xml);
        EXPECT_TRUE(xml.contains(QLatin1String(caso.ide))) << xml.toStdString();
        if (caso.destinatario) {
            EXPECT_TRUE(xml.contains(QLatin1String(caso.destinatario))) << xml.toStdString();
            EXPECT_TRUE(xml.contains(QLatin1String("<indIEDest>9</indIEDest>"))) << xml.toStdString();
        } else {
            EXPECT_FALSE(xml.contains(QLatin1String("<dest>"))) << xml.toStdString();
        }
        EXPECT_FALSE(xml.contains(QLatin1String("<IPI>"))) << xml.toStdString();
    }
}

// The emission is the coupon's date-time as the database server keeps it, Brasilia's wall time: whatever the zone
// of the plant's state (Fernando de Noronha's -02:00 to Acre's -05:00, or none), the text keeps that wall time
// with Brasilia's offset, so that, parsed back, it is the coupon's instant (an MS coupon of 10:00 is not 11:00 in
// Brasilia) and, at midnight of the month's last day, its year and month stay those of the key (2612).
TEST_F(Tx2NFCeTest, TheEmissionIsTheServersInstantInEveryStatesZone)
{
    cupom(c(), 1, 101);
    recebimento(c(), 11, 1, "M", 1, 74.85);
    const struct
    {
        const char *estado;
        QVariant fuso;
        QDateTime emissao;
        const char *linha;
    } casos[] = {
        {"FN", QStringLiteral("-02:00"), QDateTime(QDate(2026, 12, 14), QTime(10, 0)), "DHEMI_B09=2026-12-14T10:00:00-03:00"},
        {"SP", QStringLiteral("-03:00"), QDateTime(QDate(2026, 12, 14), QTime(10, 0)), "DHEMI_B09=2026-12-14T10:00:00-03:00"},
        {"MS", QStringLiteral("-04:00"), QDateTime(QDate(2026, 12, 14), QTime(10, 0)), "DHEMI_B09=2026-12-14T10:00:00-03:00"},
        {"AM", QStringLiteral("-04:00"), QDateTime(QDate(2026, 12, 31), QTime(23, 30)), "DHEMI_B09=2026-12-31T23:30:00-03:00"},
        {"AC", QStringLiteral("-05:00"), QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), "DHEMI_B09=2026-12-31T23:59:59-03:00"},
        {"AC", QStringLiteral("-05:00"), QDateTime(QDate(2026, 12, 1), QTime(0, 0)), "DHEMI_B09=2026-12-01T00:00:00-03:00"},
        {"without a zone", QVariant(), QDateTime(QDate(2026, 12, 14), QTime(10, 0)), "DHEMI_B09=2026-12-14T10:00:00-03:00"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(std::string(caso.estado) + " " + caso.emissao.toString(Qt::ISODate).toStdString());
        c().execute(QStringLiteral("UPDATE KORVA_MAT.ESTADO SET FUSO_HORARIO = :F WHERE UF = 'MS'"),
                    db::Params{}.set(QStringLiteral("F"), caso.fuso, db::ParamType::String));
        c().execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET DATA_EMISSAO = :D WHERE ID_CUPOM = 1"),
                    db::Params{}.set(QStringLiteral("D"), caso.emissao, db::ParamType::DateTime));
        const QStringList t = texto(1);
        const qsizetype i = t.indexOf(QRegularExpression(QStringLiteral("DHEMI_B09=.*")));
        ASSERT_GE(i, 0);
        EXPECT_EQ(t.at(i).toStdString(), caso.linha);
        const QDateTime lida = QDateTime::fromString(t.at(i).mid(10), Qt::ISODate);
        EXPECT_EQ(lida.toUTC().toString(Qt::ISODate).toStdString(),
                  QDateTime(caso.emissao.date(), caso.emissao.time(), QTimeZone(-3 * 3600)).toUTC().toString(Qt::ISODate).toStdString());
        EXPECT_EQ(QString(t.at(i).mid(12, 2) + t.at(i).mid(15, 2)).toStdString(), chave(101).mid(2, 4).toStdString());
    }
}

TEST(BandeiraCartaoNFCe, FirstBrandTheDescriptionHolds)
{
    const struct
    {
        const char *descricao, *codigo;
    } casos[] = {{"MASTERCARD", "02"},          {"Visa Electron", "01"},     {"AMERICAN EXPRESS", "03"}, {"american   express cred", "03"},
                 {"DINERS INTERNATIONAL CLUB", "05"}, {"HIPERCARD", "07"},    {"HIPER", "17"},            {"CARTAO HIPER DEBITO", "17"},
                 {"BANES CARD", "11"},          {"BANESCARD", "99"},         {"ALELO REFEICAO", "10"},   {"ELO DEBITO", "06"},         {"TICKET", "27"},           {"", "99"},
                 {"CARTAO DA LOJA", "99"}};
    for (const auto &caso : casos)
        EXPECT_EQ(codigoBandeiraCartaoNFCe(QString::fromUtf8(caso.descricao)), QString::fromLatin1(caso.codigo)) << caso.descricao;
}

} // namespace
