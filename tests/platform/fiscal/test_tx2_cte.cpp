// The CT-e TX2 converter: the numbered dictionary's sections and fields, and what it refuses.
#include "platform/fiscal/Tx2CTe.h"
#include "tests/platform/fiscal/FiscalTestSupport.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::fiscal;

namespace tx2_cte_test {

QString base()
{
    return test::tx2Fixture("cte_rodoviario.tx2");
}

// The text with the first occurrence of the line `de` replaced by `para` (one line or several).
QString trocar(QString tx2, const QString &de, const QString &para)
{
    const qsizetype at = tx2.indexOf(QLatin1Char('\n') + de + QLatin1Char('\n'));
    EXPECT_GE(at, 0) << de.toStdString();
    return tx2.replace(at + 1, de.size(), para);
}

// The number of the line where `linha` first stands (from 1).
int numeroDaLinha(const QString &tx2, const QString &linha)
{
    return int(tx2.left(tx2.indexOf(QLatin1Char('\n') + linha + QLatin1Char('\n')) + 1).count(QLatin1Char('\n'))) + 1;
}

TEST(Tx2CTe, FieldNamesIgnoreCaseAndEmptyValuesAreLeftOut)
{
    QString tx2 = trocar(base(), QStringLiteral("cnpj_95=12345678000195"), QStringLiteral("CNPJ_95=12345678000195"));
    tx2 = trocar(tx2, QStringLiteral("xFant_98=KORVA"), QStringLiteral("XFANT_98="));
    const CTeConvertido c = ConverterTx2CTe(tx2);
    EXPECT_EQ(c.chave, "35261212345678000195570010000001011000001018");
    EXPECT_EQ(c.versao, "4.00");
    EXPECT_TRUE(c.xml.contains("<emit><CNPJ>12345678000195</CNPJ><IE>123456789110</IE><xNome>FRIGORIFICO KORVA LTDA</xNome><enderEmit>"));
    EXPECT_TRUE(c.xml.startsWith("<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><infCte versao=\"4.00\" "
                                 "Id=\"CTe35261212345678000195570010000001011000001018\"><ide><cUF>35</cUF>"));
}

// The sections come in the text's order, but each element goes where the layout puts it.
TEST(Tx2CTe, ElementsFollowTheLayoutsOrderWhateverTheTextsOrder)
{
    // The observations before the documents, the cargo before the components.
    QString tx2 = base();
    const QString obs = QStringLiteral("incluirObsCont\nxCampo_89=PLACA\nxTexto_90=ABC1D23\nsalvarObsCont\n");
    tx2.remove(obs);
    tx2.replace(QStringLiteral("salvarCTe\n"), QStringLiteral("salvarCTe\n") + obs);
    const QByteArray xml = ConverterTx2CTe(tx2).xml;
    EXPECT_TRUE(xml.contains("<compl><xObs>FRETE DE CARNE RESFRIADA</xObs><ObsCont xCampo=\"PLACA\"><xTexto>ABC1D23</xTexto></ObsCont>"
                             "<ObsCont xCampo=\"MOTORISTA\">"));
    EXPECT_LT(xml.indexOf("<compl>"), xml.indexOf("<emit>"));
    EXPECT_LT(xml.indexOf("<infCarga>"), xml.indexOf("<infDoc>"));
    EXPECT_LT(xml.indexOf("<infDoc>"), xml.indexOf("<infModal"));
    EXPECT_LT(xml.indexOf("<infModal"), xml.indexOf("<cobr>"));
    EXPECT_LT(xml.indexOf("</infCTeNorm>"), xml.indexOf("<infRespTec>"));
}

TEST(Tx2CTe, WhatTheConverterRefusesNamesTheFieldAndTheLine)
{
    const QString tx2 = base();
    const int linhaForpag = numeroDaLinha(tx2, QStringLiteral("cUF_5=35"));
    const struct
    {
        const char *name;
        QString tx2;
        QString mensagem;
    } cases[] = {
        {"unknown field", trocar(tx2, QStringLiteral("cUF_5=35"), QStringLiteral("cUF_6=35")),
         QStringLiteral("linha %1: campo desconhecido \"cUF_6\".").arg(linhaForpag)},
        {"field of the old layout with a value", trocar(tx2, QStringLiteral("cUF_5=35"), QStringLiteral("cUF_5=35\nforpag_9=0")),
         QStringLiteral("linha %1: o campo forpag_9 não existe no leiaute 4.00.").arg(linhaForpag + 1)},
        {"4.00 field in a 3.00 CT-e", trocar(tx2, QStringLiteral("versao_2=4.00"), QStringLiteral("versao_2=3.00")),
         QStringLiteral("linha %1: o campo CRT_1573 não existe no leiaute 3.00.").arg(numeroDaLinha(tx2, QStringLiteral("CRT_1573=3")))},
        {"field outside its section", trocar(tx2, QStringLiteral("cUF_5=35"), QStringLiteral("cUF_5=35\nchave_156=1")),
         QStringLiteral("linha %1: o campo chave_156 está fora da sua seção (incluirInfNFe).").arg(linhaForpag + 1)},
        {"section word in another case", trocar(tx2, QStringLiteral("incluirInfNFe"), QStringLiteral("IncluirInfNFe")),
         QStringLiteral("linha %1: linha \"IncluirInfNFe\" não reconhecida.").arg(numeroDaLinha(tx2, QStringLiteral("incluirInfNFe")))},
        {"section left open", trocar(tx2, QStringLiteral("salvarinfQ"), QString()),
         QStringLiteral("linha %1: \"incluirObsCont\" dentro da seção \"incluirinfQ\", que não foi fechada.")
             .arg(numeroDaLinha(tx2, QStringLiteral("incluirObsCont")))},
        {"only the Formato line (a CT-e whose checks failed)", QStringLiteral("Formato=tx2\n"),
         QStringLiteral("O TX2 não tem nenhum CT-e (incluirCTe ... salvarCTe).")},
        {"section before the CT-e", QString(tx2).replace(QStringLiteral("Formato=tx2\n"), QStringLiteral("Formato=tx2\nincluirComp\nxNome_231=X\nsalvarComp\n")),
         QStringLiteral("linha 2: a seção \"incluirComp\" vem antes de \"incluirCTe\".")},
        {"no key", QString(tx2).remove(QStringLiteral("id_3=CTe35261212345678000195570010000001011000001018\n")),
         QStringLiteral("Erro no TX2 (CT-e), linha 1: o CT-e não tem o campo id_3 (chave de acesso).")},
        {"second CT-e", tx2 + QStringLiteral("incluirCTe\nsalvarCTe\n"),
         QStringLiteral("linha %1: o TX2 tem mais de um CT-e (um segundo \"incluirCTe\").").arg(int(tx2.count(QLatin1Char('\n'))) + 1)},
        {"layout 2.00", trocar(tx2, QStringLiteral("versao_2=4.00"), QStringLiteral("versao_2=2.00")),
         QStringLiteral("linha 3: versão do leiaute \"2.00\" não suportada (4.00 ou 3.00).")},
        {"key without its prefix", trocar(tx2, QStringLiteral("id_3=CTe35261212345678000195570010000001011000001018"),
                                          QStringLiteral("id_3=35261212345678000195570010000001011000001018")),
         QStringLiteral("linha 4: o campo id_3 deve ser \"CTe\" seguido da chave de acesso de 44 caracteres; veio "
                        "\"35261212345678000195570010000001011000001018\".")},
        {"no Formato line", QString(tx2).remove(QStringLiteral("Formato=tx2\n")), QStringLiteral("linha 1: falta a linha \"Formato=tx2\".")},
        {"two ICMS groups", trocar(tx2, QStringLiteral("cst_609=00"), QStringLiteral("cst_609=00\ncst_618=41")),
         QStringLiteral("o CT-e tem mais de um grupo de ICMS (um só CST).")},
        {"no ICMS group", trocar(tx2, QStringLiteral("cst_609=00"), QString()).remove(QStringLiteral("vBC_610=1530.25\npICMS_611=12.00\nvICMS_612=183.63\n")),
         QStringLiteral("falta o grupo obrigatório impostos (imp).")},
        {"CNPJ of 13 digits", trocar(tx2, QStringLiteral("cnpj_95=12345678000195"), QStringLiteral("cnpj_95=1234567800019")),
         QStringLiteral("linha %1: o valor \"1234567800019\" do campo cnpj_95 não é aceito pelo leiaute: CNPJ de 14 caracteres (12 letras "
                        "maiúsculas ou dígitos e 2 dígitos verificadores).")
             .arg(numeroDaLinha(tx2, QStringLiteral("cnpj_95=12345678000195")))},
        {"value with a decimal comma", trocar(tx2, QStringLiteral("vTPrest_228=1530.25"), QStringLiteral("vTPrest_228=1530,25")),
         QStringLiteral("linha %1: o valor \"1530,25\" do campo vTPrest_228 não é aceito pelo leiaute: valor com até 13 dígitos inteiros e 2 "
                        "casas decimais separadas por ponto.")
             .arg(numeroDaLinha(tx2, QStringLiteral("vTPrest_228=1530.25")))},
        {"issue date without its zone", trocar(tx2, QStringLiteral("dhEmi_13=2026-12-14T10:00:00-03:00"), QStringLiteral("dhEmi_13=2026-12-14T10:00:00")),
         QStringLiteral("linha %1: o valor \"2026-12-14T10:00:00\" do campo dhEmi_13 não é aceito pelo leiaute: data e hora com fuso horário "
                        "(AAAA-MM-DDThh:mm:ss-03:00).")
             .arg(numeroDaLinha(tx2, QStringLiteral("dhEmi_13=2026-12-14T10:00:00-03:00")))},
        {"field given twice", trocar(tx2, QStringLiteral("cUF_5=35"), QStringLiteral("cUF_5=35\ncUF_5=35")),
         QStringLiteral("linha %1: o campo cUF_5 repete um valor da seção.").arg(linhaForpag + 1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ConverterTx2CTe(c.tx2);
            ADD_FAILURE() << "converted";
        } catch (const ConversaoTx2Error &e) {
            EXPECT_TRUE(e.message().endsWith(c.mensagem)) << e.message().toStdString();
        }
    }
}

// What the console writes that the layouts have no place for is left out, not refused.
TEST(Tx2CTe, FieldsWithoutAPlaceInTheLayoutAreLeftOut)
{
    const QString tx2 =
        trocar(base(), QStringLiteral("salvarObsCont"),
               QStringLiteral("salvarObsCont\nincluircompComp\nxNome_471=FRETE VALOR\nvComp_472=10.00\nsalvarcompComp"));
    const QByteArray xml = ConverterTx2CTe(tx2).xml;
    EXPECT_FALSE(xml.contains("<moto>"));
    EXPECT_FALSE(xml.contains("12345678909")); // the road driver's CPF of the main row
    EXPECT_FALSE(xml.contains("FRETE VALOR"));
    EXPECT_FALSE(xml.contains("<infCteComp>"));
    // A 4.00 substitute taker's reference of the 3.00 group has no place in 4.00.
    const QByteArray sub = ConverterTx2CTe(trocar(base(), QStringLiteral("tpCTE_18=0"),
                                                  QStringLiteral("tpCTE_18=3\nchcte_452=35261212345678000195570010000000991000000990\n"
                                                                 "refNFe_454=35261277888999000155550010000001231000001230")))
                               .xml;
    EXPECT_TRUE(sub.contains("<infCteSub><chCte>35261212345678000195570010000000991000000990</chCte></infCteSub>"));
    EXPECT_FALSE(sub.contains("tomaICMS"));
}

} // namespace tx2_cte_test

namespace tx2_cte_test {

// At the edges of what the schemas take: the country code of one to four digits, an alphanumeric CNPJ; the
// modals whose groups the TX2 does not carry and a model other than 57 refused, naming them.
TEST(Tx2CTe, TheEdgesOfTheSchemaAndTheModals)
{
    const struct
    {
        const char *nome;
        QString de, para;
        const char *contem; // in the XML, or in the refusal when `recusa`
        bool recusa;
    } cases[] = {
        {"country of three digits", QStringLiteral("cPais_127=1058"), QStringLiteral("cPais_127=370"), "<cPais>370</cPais>", false},
        {"country of one digit", QStringLiteral("cPais_127=1058"), QStringLiteral("cPais_127=7"), "<cPais>7</cPais>", false},
        {"country of five digits", QStringLiteral("cPais_127=1058"), QStringLiteral("cPais_127=10580"), "do campo cPais_127 não é aceito", true},
        {"alphanumeric CNPJ", QStringLiteral("cnpj_95=12345678000195"), QStringLiteral("cnpj_95=12ABC34500DE85"),
         "<CNPJ>12ABC34500DE85</CNPJ>", false},
        {"CNPJ in lower case", QStringLiteral("cnpj_95=12345678000195"), QStringLiteral("cnpj_95=12abc34500de85"), "do campo cnpj_95 não é aceito", true},
        {"air", QStringLiteral("modal_25=01"), QStringLiteral("modal_25=02"), "o CT-e do modal aéreo (modal_25=02) não pode ser gerado pelo TX2", true},
        {"waterway", QStringLiteral("modal_25=01"), QStringLiteral("modal_25=03"), "o CT-e do modal aquaviário (modal_25=03)", true},
        {"rail", QStringLiteral("modal_25=01"), QStringLiteral("modal_25=04"), "o CT-e do modal ferroviário (modal_25=04)", true},
        {"pipeline", QStringLiteral("modal_25=01"), QStringLiteral("modal_25=05"), "o CT-e do modal dutoviário (modal_25=05)", true},
        {"multimodal", QStringLiteral("modal_25=01"), QStringLiteral("modal_25=06"), "o CT-e do modal multimodal (modal_25=06)", true},
        {"unknown modal", QStringLiteral("modal_25=01"), QStringLiteral("modal_25=07"), "modal \"07\" desconhecido", true},
        {"CT-e OS", QStringLiteral("mod_10=57"), QStringLiteral("mod_10=67"), "o modelo \"67\" (mod_10) não é o do CT-e (57)", true},
        {"no nature of operation", QStringLiteral("natOp_8=PRESTACAO DE SERVICO DE TRANSPORTE"), QString(),
         "o esquema nacional recusa o documento gerado; elemento CTe/infCte/ide/mod", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nome);
        try {
            const QByteArray xml = ConverterTx2CTe(trocar(base(), c.de, c.para)).xml;
            EXPECT_FALSE(c.recusa) << "converted";
            EXPECT_TRUE(xml.contains(c.contem)) << xml.toStdString();
        } catch (const ConversaoTx2Error &e) {
            EXPECT_TRUE(c.recusa) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.contem))) << e.message().toStdString();
        }
    }
}

} // namespace tx2_cte_test
