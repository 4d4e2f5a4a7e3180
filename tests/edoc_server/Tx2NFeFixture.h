#pragma once
// The seeded invoice of the NF-e text tests: the invoice's data views of a domestic sale of the test plant,
// its items, and a database with the company, its parameters and the notes in force. Both managers' text
// tests build their tables of invoices on it.
#include "edoc_manager/core/Tx2NFe.h"
#include "globals/ErroRotina.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/fiscal/Tx2NFe.h"
#include "tests/platform/fiscal/FiscalTestSupport.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VisoesNFeDeTeste.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>

#include <functional>
#include <stdexcept>

namespace tx2_nfe_golden {

using namespace korva;
using namespace korva::edoc_manager;

using korva::test::Colunas;

const QString kCsrt = QStringLiteral("CSRT-TESTE-123");

using korva::test::kChave;
using korva::test::insere;
using korva::test::insereVisaoNFe;
using korva::test::cabecalhoBase;
using korva::test::itemContrafile;

inline Colunas itemMiudos()
{
    return {
        {"ID_ITEM_NOTA", 1002}, {"ID_NOTA", 101}, {"NUMERO_ITEM", 2}, {"CODIGO_PRODUTO", "2002"}, {"EAN", "7891234567895"},
        {"DESCRICAO", "MIUDOS BOVINOS CONGELADOS"}, {"NCM", "02062100"}, {"CFOP", "5101"}, {"UNIDADE", "KG"}, {"QUANTIDADE", "50.0000"},
        {"VALOR_UNITARIO", "6.0000000000"}, {"VALOR_TOTAL", "300.00"}, {"ORIGEM_ITEM", "F"}, {"IND_TOT", "1"}, {"TAG_ICMS", "040"},
        {"MOD_BC", "3"}, {"CODIGO_ENQUADRAMENTO_IPI", "999"}, {"CST_IPI", "53"}, {"CST_PIS", "01"}, {"BASE_PIS", "300.00"},
        {"ALIQ_PIS", "1.6500"}, {"VALOR_PIS", "4.95"}, {"CST_COFINS", "01"}, {"BASE_COFINS", "300.00"}, {"ALIQ_COFINS", "7.6000"},
        {"VALOR_COFINS", "22.80"}, {"PEDIDO_CLIENTE", "PC-4471"},
    };
}

// One invoice of the table: what it changes in the domestic sale and the other rows it has.
struct Cenario
{
    const char *nome;    // also the golden text's file name
    bool leiaute400 = true;
    std::function<void(Colunas &cab, QList<Colunas> &itens)> muda;
    std::function<void(db::Connection &c)> extras;
    bool comCobranca = true;
};

// A golden text of the server-mode table (`pasta` empty) or of another folder.
inline QString golden(const char *nome, const QString &pasta = QString())
{
    QFile f((pasta.isEmpty() ? QStringLiteral(KORVA_TX2_NFE_FIXTURES) : pasta) + QLatin1Char('/') + QLatin1String(nome) + QStringLiteral(".tx2"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("(sem arquivo %1)").arg(f.fileName());
    return QString::fromUtf8(f.readAll());
}

class Tx2NFeBanco : public test::ComPkiDeTeste
{
protected:
    void SetUp() override
    {
        banco = test::freshDatabase();
        test::empresaDeTeste(c());
    }

    db::Connection &c() { return *banco.connection; }

    void vigencia(const char *codigo, double versao, const QDate &data)
    {
        db::Params p{{QStringLiteral("C"), QString::fromLatin1(codigo)}, {QStringLiteral("D"), QDateTime(data, QTime(0, 0))}};
        p.set(QStringLiteral("V"), versao, db::ParamType::Float);
        c().execute(QStringLiteral("INSERT INTO KORVA_PDV.NOTA_TECNICA_VIGENCIA (CODIGO_TECNICO, CODIGO_EMPRESA, MODELO_DOCUMENTO, VERSAO, AMBIENTE, "
                                   "DATA_VIGENCIA) VALUES (:C, 1, '55', :V, 'H', :D)"),
                    p);
    }

    void semeia(const Cenario &cenario)
    {
        Colunas cab = cabecalhoBase();
        QList<Colunas> itens{itemContrafile(), itemMiudos()};
        if (cenario.muda)
            cenario.muda(cab, itens);
        if (!cenario.leiaute400)
            c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET VERSAO_XML = '3.10'"));
        for (const Colunas &i : itens)
            insere(c(), QStringLiteral("KORVA_NFE.VW_ITEM_NFE2"), i);
        insere(c(), QStringLiteral("KORVA_NFE.NOTA_FISCAL"),
               {{"ID_NOTA_FISCAL", 101}, {"CODIGO_EMPRESA", 1}, {"CHAVE_ACESSO", cab.value("CHAVE_ACESSO")}, {"SITUACAO", "P"},
                {"TIPO_DOCUMENTO", cab.value("TIPO_DOCUMENTO")}, {"ID_MODELO_DOCUMENTO_EFD", 55}, {"CATEGORIA", 7}});
        insereVisaoNFe(c(), cab);
        if (cenario.comCobranca) {
            insere(c(), QStringLiteral("KORVA_NFE.VW_FATURA2"),
                   {{"ID_NOTA_FISCAL", 101}, {"NFAT", cab.value("NUMERO_NOTA")}, {"VORIG", cab.value("VALOR_NOTA")}, {"VLIQ", cab.value("VALOR_NOTA")},
                    {"NDUP", "001"}, {"DVENC", "2027-01-15"}, {"VDUP", cab.value("VALOR_NOTA")}});
        }
        if (cenario.extras)
            cenario.extras(c());
    }

    ContextoTx2NFe contexto() const
    {
        ContextoTx2NFe ctx;
        ctx.ambiente = QStringLiteral("H");
        ctx.descricaoAmbiente = QString::fromUtf8("Homologação");
        ctx.impressoraEdoc = QStringLiteral("HP LaserJet");
        ctx.codigoCsrt = kCsrt;
        return ctx;
    }

    QString montar(QString *chave = nullptr)
    {
        QString k;
        const QStringList tx2 = montarTx2NFe(c(), 101, contexto(), k);
        if (chave)
            *chave = k;
        return tx2.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }

    // The text converted by the fiscal kit into the national XML of its layout and, for layout 4.00, signed
    // and checked against the national schema (that of 3.10 is no longer published).
    void confereNoEsquema(const QString &tx2, bool leiaute400)
    {
        fiscal::LoteNFeConvertido lote;
        try {
            lote = fiscal::ConverterTx2NFe(tx2);
        } catch (const fiscal::ConversaoTx2Error &e) {
            ADD_FAILURE() << "conversão: " << e.message().toStdString();
            return;
        }
        ASSERT_EQ(lote.notas.size(), 1u);
        EXPECT_EQ(lote.notas[0].versao, leiaute400 ? "4.00" : "3.10");
        if (!leiaute400)
            return;
        fiscal::TspdNFe nfe;
        nfe.CaminhoCertificado = pki.clientPkcs12;
        nfe.SenhaCertificado = test::kSenhaPki;
        const QByteArray assinada = nfe.AssinarNota(nfe.ConverterLoteParaXml(tx2)).toUtf8();
        EXPECT_EQ(test::xmllintErrors(*folder, assinada, "nfe_v4.00/nfe_v4.00.xsd").toStdString(), "");
    }

    test::FreshDatabase banco;
};

// The invoices of the text tables, each with its golden text of the server-mode folder.
// The return of the offal bought: one item, no ICMS, no payment.
inline void devolucaoDeCompra(Colunas &cab, QList<Colunas> &itens)
{
    cab["NATUREZA_OPERACAO"] = "DEVOLUCAO DE COMPRA";
    cab["FINALIDADE_EMISSAO"] = 4;
    cab["FORMA_PGTO_SEFAZ"] = QVariant();
    cab["VALOR_BASE_ICMS"] = QVariant();
    cab["VALOR_ICMS"] = QVariant();
    cab["VALOR_PRODUTOS"] = "300.00";
    cab["VALOR_PIS"] = "4.95";
    cab["VALOR_COFINS"] = "22.80";
    cab["VALOR_NOTA"] = "300.00";
    Colunas i = itemMiudos();
    i["NUMERO_ITEM"] = 1;
    i["CFOP"] = "5202";
    itens = {i};
}

// A referenced document of the reference views (KORVA_NFE.VW_NFE_REFERENCIA2), by source and order.
inline void referencia(db::Connection &c, int fonte, int ordem, const Colunas &colunas)
{
    Colunas x = colunas;
    x["ID_NOTA"] = 101;
    x["FONTE"] = fonte;
    x["ORDEM"] = ordem;
    insere(c, QStringLiteral("KORVA_NFE.VW_NFE_REFERENCIA2"), x);
}

inline const Cenario kCenarios[] = {
    {"venda_interna", true, nullptr, nullptr},
    // To a contributor in Rio de Janeiro, the beef under ICMS substitution with its poverty fund; no vehicle
    // (interstate, layout 4.00).
    {"interestadual_st", true,
     [](Colunas &cab, QList<Colunas> &itens) {
         cab["DEST_UF"] = "RJ";
         cab["DEST_CMUN"] = "3304557";
         cab["DEST_XMUN"] = "RIO DE JANEIRO";
         cab["DEST_CEP"] = "20040002";
         cab["DEST_IE"] = "12345678";
         cab["NATUREZA_OPERACAO"] = "VENDA INTERESTADUAL COM ST";
         cab["VALOR_BASE_ST"] = "3187.50";
         cab["VALOR_ST"] = "191.25";
         cab["VALOR_FCP_ST"] = "63.75";
         cab["VALOR_BASE_ICMS"] = "2550.00";
         cab["VALOR_ICMS"] = "306.00";
         cab["VALOR_PRODUTOS"] = "2550.00";
         cab["VALOR_PIS"] = "42.08";
         cab["VALOR_COFINS"] = "193.80";
         cab["VALOR_NOTA"] = "2741.25";
         Colunas i = itemContrafile();
         i["CFOP"] = "6401";
         i["TAG_ICMS"] = "010";
         i["ALIQ_ICMS"] = "12.0000";
         i["VALOR_ICMS"] = "306.00";
         i["MOD_BC_ST"] = "4";
         i["MVA_ST"] = "25.0000";
         i["VALOR_BASE_ST"] = "3187.50";
         i["ALIQ_ST"] = "20.0000";
         i["VALOR_ST"] = "191.25";
         i["BASE_FCP_ST"] = "3187.50";
         i["PERC_FCP_ST"] = "2.0000";
         i["VALOR_FCP_ST"] = "63.75";
         itens = {i};
     },
     nullptr},
    // Goods bought with the tax already substituted: CST 60 with the retained values.
    {"cst60", true,
     [](Colunas &cab, QList<Colunas> &itens) {
         cab["NATUREZA_OPERACAO"] = "REVENDA DE MERCADORIA COM ST";
         cab["VALOR_BASE_ICMS"] = QVariant();
         cab["VALOR_ICMS"] = QVariant();
         cab["VALOR_PRODUTOS"] = "300.00";
         cab["VALOR_PIS"] = "4.95";
         cab["VALOR_COFINS"] = "22.80";
         cab["VALOR_NOTA"] = "300.00";
         Colunas i = itemMiudos();
         i["NUMERO_ITEM"] = 1;
         i["CFOP"] = "5405";
         i["TAG_ICMS"] = "060";
         i["BASE_ST_RET"] = "280.00";
         i["VALOR_ST_RET"] = "50.40";
         i["P_ST"] = "18.0000";
         i["VALOR_ICMS_SUBSTITUTO"] = "28.00";
         itens = {i};
     },
     nullptr},
    // Diesel under single-phase ICMS (code 002): quantity base, ad-rem rate and value, the fuel agency's code and
    // the fuel's origin; the ICMS totals are "0" and the single-phase totals are written.
    {"combustivel_monofasico", true,
     [](Colunas &cab, QList<Colunas> &itens) {
         cab["NATUREZA_OPERACAO"] = "VENDA DE COMBUSTIVEL";
         cab["VALOR_BASE_ICMS"] = QVariant();
         cab["VALOR_ICMS"] = QVariant();
         cab["QBC_MONO"] = "1000.00";
         cab["VALOR_ICMS_MONO"] = "1120.00";
         cab["VALOR_PRODUTOS"] = "6000.00";
         cab["VALOR_PIS"] = QVariant();
         cab["VALOR_COFINS"] = QVariant();
         cab["VALOR_NOTA"] = "6000.00";
         Colunas i = itemContrafile();
         i["CODIGO_PRODUTO"] = "7001";
         i["DESCRICAO"] = "OLEO DIESEL S10";
         i["NCM"] = "27101921";
         i["CFOP"] = "5656";
         i["UNIDADE"] = "L";
         i["QUANTIDADE"] = "1000.0000";
         i["VALOR_UNITARIO"] = "6.0000000000";
         i["VALOR_TOTAL"] = "6000.00";
         i["TAG_ICMS"] = "002";
         i["TRIBUTACAO_MONOFASICA"] = 1;
         i["QBC_MONO"] = "1000.0000";
         i["AD_REM_ICMS"] = "1.1200";
         i["VALOR_ICMS_MONO"] = "1120.00";
         i["VALOR_BASE_ICMS"] = QVariant();
         i["ALIQ_ICMS"] = QVariant();
         i["VALOR_ICMS"] = QVariant();
         i["CST_PIS"] = "04";
         i["CST_COFINS"] = "04";
         i["VALOR_PIS"] = QVariant();
         i["VALOR_COFINS"] = QVariant();
         i["CODIGO_ANP"] = "820101034";
         i["DESCRICAO_ANP"] = "OLEO DIESEL B S10 - COMUM";
         i["P_BIO"] = "14";
         i["CODIGO_PRODUTO_VENDA"] = 7001;
         itens = {i};
     },
     [](db::Connection &c) {
         insere(c, QStringLiteral("KORVA_VEN.PRODUTO_ORIGEM_COMBUSTIVEL"),
                {{"CODIGO_PRODUTO", 7001}, {"INDICADOR_IMPORTACAO", QVariant()}, {"CODIGO_UF_ORIGEM", "35"}, {"PERCENTUAL_ORIGEM", 100.0}});
     }},
    // To a buyer abroad: the foreign id, the place of shipment, an item exported through the goods of an
    // entry invoice (indirect export of an invoice of automatic origin in an export category) with its drawback.
    {"exportacao", true,
     [](Colunas &cab, QList<Colunas> &itens) {
         cab["NATUREZA_OPERACAO"] = "EXPORTACAO";
         cab["ORIGEM"] = "A";
         cab["SUB_OPERACAO_CATEGORIA"] = "EXP";
         cab["DEST_DOCUMENTO"] = "EX778899";
         cab["DEST_NOME"] = "MEAT IMPORTERS LLC";
         cab["DEST_IND_IE"] = "9";
         cab["DEST_IE"] = QVariant();
         cab["DEST_UF"] = "EX";
         cab["DEST_CMUN"] = "9999999";
         cab["DEST_XMUN"] = "EXTERIOR";
         cab["DEST_CEP"] = QVariant();
         cab["DEST_CPAIS"] = "2496";
         cab["DEST_XPAIS"] = "ESTADOS UNIDOS";
         cab["DEST_FONE"] = QVariant();
         cab["VALOR_BASE_ICMS"] = QVariant();
         cab["VALOR_ICMS"] = QVariant();
         cab["VALOR_PRODUTOS"] = "2550.00";
         cab["VALOR_PIS"] = QVariant();
         cab["VALOR_COFINS"] = QVariant();
         cab["VALOR_NOTA"] = "2550.00";
         cab["FORMA_PGTO_SEFAZ"] = "90";
         Colunas i = itemContrafile();
         i["CFOP"] = "7101";
         i["TAG_ICMS"] = "041";
         i["VALOR_BASE_ICMS"] = QVariant();
         i["ALIQ_ICMS"] = QVariant();
         i["VALOR_ICMS"] = QVariant();
         i["CST_PIS"] = "08";
         i["CST_COFINS"] = "08";
         i["NUMERO_DRAWNBACK"] = "20230001234";
         itens = {i};
     },
     [](db::Connection &c) {
         insere(c, QStringLiteral("KORVA_NFE.VW_COMERCIO_EXTERIOR2"), {{"ID_NOTA", 101}, {"UF_SAIDA_PAIS", "SP"}, {"LOCAL_EXPORTA", "PORTO DE SANTOS"}});
         insere(c, QStringLiteral("KORVA_NFE.VW_ITEM_EXPORTACAO_INDIRETA2"),
                {{"ID_ITEM_NOTA", 1001}, {"NUMERO_RE", "123456789012345"}, {"CHAVE_NFE", "35261198765432000198550010000004561000004568"},
                 {"QUANTIDADE_EXPORTADA", "100"}});
     },
     false},
    // An import entry: the supplier abroad, the import tax, the import declaration with two additions.
    {"importacao_di", true,
     [](Colunas &cab, QList<Colunas> &itens) {
         cab["NATUREZA_OPERACAO"] = "COMPRA PARA INDUSTRIALIZACAO - IMPORTACAO";
         cab["TIPO_DOCUMENTO"] = 0;
         cab["DEST_DOCUMENTO"] = "CL7654321";
         cab["DEST_NOME"] = "ANDES MACHINERY SA";
         cab["DEST_IND_IE"] = "9";
         cab["DEST_IE"] = QVariant();
         cab["DEST_UF"] = "EX";
         cab["DEST_CMUN"] = "9999999";
         cab["DEST_XMUN"] = "EXTERIOR";
         cab["DEST_CEP"] = QVariant();
         cab["DEST_CPAIS"] = "1589";
         cab["DEST_XPAIS"] = "CHILE";
         cab["DEST_FONE"] = QVariant();
         cab["DEST_EMAIL"] = QVariant();
         cab["VALOR_BASE_ICMS"] = "1200.00";
         cab["VALOR_ICMS"] = "216.00";
         cab["VALOR_II"] = "100.00";
         cab["VALOR_PRODUTOS"] = "1000.00";
         cab["VALOR_PIS"] = "21.00";
         cab["VALOR_COFINS"] = "96.50";
         cab["VALOR_NOTA"] = "1100.00";
         cab["FORMA_PGTO_SEFAZ"] = QVariant();
         cab["TRANSP_DOCUMENTO"] = QVariant();
         cab["PLACA"] = QVariant();
         cab["PLACA_UF"] = QVariant();
         Colunas i = itemContrafile();
         i["CODIGO_PRODUTO"] = "9001";
         i["DESCRICAO"] = "SERRA DE CARCACA";
         i["NCM"] = "84388000";
         i["CFOP"] = "3101";
         i["UNIDADE"] = "UN";
         i["QUANTIDADE"] = "1.0000";
         i["VALOR_UNITARIO"] = "1000.0000000000";
         i["VALOR_TOTAL"] = "1000.00";
         i["TAG_ICMS"] = "100";
         i["VALOR_BASE_ICMS"] = "1200.00";
         i["VALOR_ICMS"] = "216.00";
         i["BASE_II"] = "1000.00";
         i["DESP_ADUANEIRAS"] = "50.00";
         i["VALOR_II"] = "100.00";
         i["VALOR_IOF"] = "0.00";
         i["BASE_PIS"] = "1000.00";
         i["ALIQ_PIS"] = "2.1000";
         i["VALOR_PIS"] = "21.00";
         i["BASE_COFINS"] = "1000.00";
         i["ALIQ_COFINS"] = "9.6500";
         i["VALOR_COFINS"] = "96.50";
         i["PEDIDO_CLIENTE"] = QVariant();
         itens = {i};
     },
     [](db::Connection &c) {
         db::Params p{{QStringLiteral("D1"), QDateTime(QDate(2026, 12, 1), QTime(0, 0))}, {QStringLiteral("D2"), QDateTime(QDate(2026, 12, 5), QTime(0, 0))}};
         c.execute(QStringLiteral("INSERT INTO KORVA_NFE.VW_ITEM_DI2 (ID_ITEM_NOTA, NUMERO_DI, DATA_DI, LOCAL_DESEMBARACO, UF_DESEMBARACO, "
                                  "DATA_DESEMBARACO, VIA_TRANSPORTE, VALOR_AFRMM, TIPO_INTERMEDIO, CODIGO_EXPORTADOR) "
                                  "VALUES (1001, '2612345678', :D1, 'PORTO DE SANTOS', 'SP', :D2, '1', '25.00', '1', 'ANDES01')"),
                   p);
         insere(c, QStringLiteral("KORVA_NFE.VW_ITEM_DI_ADICAO2"),
                {{"ID_ITEM_NOTA", 1001}, {"NUMERO_ADICAO", "1"}, {"CODIGO_FABRICANTE", "ANDES01"}, {"VALOR_DESCONTO", "0.00"}});
         insere(c, QStringLiteral("KORVA_NFE.VW_ITEM_DI_ADICAO2"),
                {{"ID_ITEM_NOTA", 1001}, {"NUMERO_ADICAO", "2"}, {"CODIGO_FABRICANTE", "ANDES02"}, {"VALOR_DESCONTO", "15.00"}});
     },
     false},
    // A producer who is a natural person: the CPF in the issuer's place and a series of that issuer's range.
    {"emitente_pf", true,
     [](Colunas &cab, QList<Colunas> &itens) {
         cab["EMIT_DOCUMENTO"] = "12345678909";
         cab["EMIT_NOME"] = "JOAO DA SILVA";
         cab["EMIT_FANTASIA"] = QVariant();
         cab["SERIE"] = "920";
         cab["VALOR_BASE_ICMS"] = QVariant();
         cab["VALOR_ICMS"] = QVariant();
         cab["VALOR_PRODUTOS"] = "300.00";
         cab["VALOR_PIS"] = "4.95";
         cab["VALOR_COFINS"] = "22.80";
         cab["VALOR_NOTA"] = "300.00";
         Colunas i = itemMiudos();
         i["NUMERO_ITEM"] = 1;
         itens = {i};
     },
     [](db::Connection &c) { c.execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET TIPO_PESSOA = 'F'")); }, false},
    // A card sale through an intermediary's platform: the card's brand, authorisation and acquirer, and the
    // intermediary part.
    {"cartao", true,
     [](Colunas &cab, QList<Colunas> &) {
         cab["UTILIZA_INTERMEDIADOR"] = 1;
         cab["FORMA_PGTO_SEFAZ"] = "03";
         cab["TIPO_ESPECIE_COBRANCA"] = "CT";
         cab["SEQUENCIAL_PEDIDO"] = "9101";
         cab["CNPJ_CREDENCIADORA"] = "01.027.058/0001-91";
     },
     [](db::Connection &c) {
         c.execute(QStringLiteral("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, CNPJ_INTERMEDIADOR, IDENTIFICACAO_PERFIL) "
                                  "VALUES (7, 'VENDA MARKETPLACE', '22333444000155', 'LOJA-BOACARNE')"));
         c.execute(QStringLiteral("INSERT INTO KORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, BANDEIRA, CODIGO_AUTORIZACAO) "
                                  "VALUES (1, 9101, 'Visa', '111111')"));
         c.execute(QStringLiteral("INSERT INTO KORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, BANDEIRA, CODIGO_AUTORIZACAO) "
                                  "VALUES (2, 9101, 'mastercard', 'A1B2C3')"));
     },
     false},
    // A company still on layout 3.10, before the intermediary's note: the payment form in the header, no
    // technician, no poverty fund, no payment part, a blank for a product without EAN.
    {"leiaute_310", false, nullptr,
     [](db::Connection &c) { c.execute(QStringLiteral("DELETE FROM KORVA_PDV.NOTA_TECNICA_VIGENCIA WHERE CODIGO_TECNICO = '2020.006'")); }},
    // The return of two earlier invoices: both keys referenced; a third, cancelled, is left out.
    {"devolucao_referencias", true, devolucaoDeCompra,
     [](db::Connection &c) {
         c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, SITUACAO, ID_MODELO_DOCUMENTO_EFD) VALUES "
                                  "(201, '35261198765432000198550010000007771000007771', 'A', 55), "
                                  "(202, '35261198765432000198550010000007781000007786', 'A', 55), "
                                  "(203, '35261198765432000198550010000007791000007790', 'C', 55)"));
         c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL, ID_NOTA_FISCAL_REFERENCIADA) VALUES (101, 201), (101, 202), (101, 203)"));
     },
     false},
    // A price complement of a purchase the plant entered itself: the complemented entry invoice, of model 1 and
    // received without key, by its data (state, month, supplier, model, series, number).
    {"complemento_entrada", true,
     [](Colunas &cab, QList<Colunas> &itens) {
         devolucaoDeCompra(cab, itens);
         cab["NATUREZA_OPERACAO"] = "COMPLEMENTO DE PRECO DE COMPRA";
         cab["TIPO_DOCUMENTO"] = 0;
         cab["FINALIDADE_EMISSAO"] = 2;
         itens[0]["CFOP"] = "1102";
     },
     [](db::Connection &c) {
         referencia(c, 1, 1,
                    {{"MODELO", "1A"}, {"CUF", "35"}, {"AAMM", "2611"}, {"DOCUMENTO", "98765432000198"}, {"SERIE", "002"}, {"NUMERO", "5521"}});
     },
     false},
    // The sale of goods bought for export: the purchases it ships, an NF-e by key (linked twice, written once),
    // a model-1 invoice by its data; a purchase neither closed nor authorised is left out.
    {"exportacao_indireta", true, [](Colunas &cab, QList<Colunas> &) { cab["NATUREZA_OPERACAO"] = "VENDA DE MERCADORIA ADQUIRIDA PARA EXPORTACAO"; },
     [](db::Connection &c) {
         const QString k1 = QStringLiteral("35261198765432000198550010000007771000007771");
         referencia(c, 2, 1, {{"CHAVE_ACESSO", k1}, {"SITUACAO", "A"}, {"SITUACAO_ENTRADA", "F"}, {"MODELO", "55"}});
         referencia(c, 2, 2, {{"CHAVE_ACESSO", k1}, {"SITUACAO", "A"}, {"SITUACAO_ENTRADA", "F"}, {"MODELO", "55"}});
         referencia(c, 2, 3,
                    {{"CHAVE_ACESSO", "35261198765432000198550010000007781000007786"}, {"SITUACAO", "D"}, {"SITUACAO_ENTRADA", "A"}, {"MODELO", "55"}});
         referencia(c, 2, 4,
                    {{"SITUACAO_ENTRADA", "F"}, {"MODELO", "01"}, {"CUF", "41"}, {"AAMM", "2610"}, {"DOCUMENTO", "11222333000181"}, {"SERIE", "1"},
                     {"NUMERO", "880"}});
     }},
    // The return of a producer's invoice the plant entered itself (not authorised, species NFP, a natural person)
    // and of a supplier's model-1 invoice of series "U".
    {"devolucao_produtor_modelo1", true, devolucaoDeCompra,
     [](db::Connection &c) {
         c.execute(QStringLiteral("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO) VALUES (4, '04'), (1, '01')"));
         c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, ORIGEM, EMITENTE, ID_MODELO_DOCUMENTO_EFD, SERIE, "
                                  "NUMERO_DOCUMENTO) VALUES (211, 'D', 'ES', 1, 4, '1', 3150), (212, NULL, NULL, 0, 1, 'U', 4410)"));
         c.execute(QStringLiteral("INSERT INTO KORVA_NFE.VW_DOCUMENTO_REFERENCIADO2 (ID_NOTA_FISCAL, CUF, AAMM, DOCUMENTO, TIPO_PESSOA, IE, ESPECIE) "
                                  "VALUES (211, '35', '2611', '12345678909', 'F', '123.456.789.110', 'NFP'), "
                                  "(212, '41', '2610', '11.222.333/0001-81', 'J', '9012345678', NULL)"));
         c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL, ID_NOTA_FISCAL_REFERENCIADA) VALUES (101, 211), (101, 212)"));
     },
     false},
};

// The invoice of the table named `nome`.
inline const Cenario &cenarioDaTabela(const char *nome)
{
    for (const Cenario &c : kCenarios)
        if (QLatin1String(c.nome) == QLatin1String(nome))
            return c;
    throw std::logic_error(nome);
}

// Lines of a text that begin with one of the prefixes.
inline QStringList linhasCom(const QString &tx2, std::initializer_list<const char *> prefixos)
{
    QStringList out;
    for (const QString &l : tx2.split(QLatin1Char('\n')))
        for (const char *p : prefixos)
            if (l.startsWith(QLatin1String(p)))
                out << l;
    return out;
}

// The item's lines of the first item block that begin with one of the prefixes.
inline QStringList linhasDoItem(const QString &tx2, std::initializer_list<const char *> prefixos)
{
    const qsizetype inicio = tx2.indexOf(QStringLiteral("INCLUIRITEM\n"));
    const qsizetype fim = tx2.indexOf(QStringLiteral("SALVARITEM\n"), inicio);
    return linhasCom(tx2.mid(inicio, fim - inicio), prefixos);
}

} // namespace tx2_nfe_golden
