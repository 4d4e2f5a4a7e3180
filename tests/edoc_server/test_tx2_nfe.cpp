// The NF-e's TX2 text from the invoice's data views: whole texts of a table of invoices, each converted by the
// fiscal kit into the national XML and, for layout 4.00, signed and checked against the national schema.
#include "edoc_manager/core/Tx2NFe.h"
#include "edoc_server/core/Tx2NFeServidor.h"
#include "globals/ErroRotina.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/fiscal/Tx2NFe.h"
#include "tests/platform/fiscal/FiscalTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>

#include <algorithm>
#include <functional>
#include <string_view>

using namespace korva;
using namespace korva::edoc_manager;

namespace tx2_nfe_golden {

using Colunas = QMap<QString, QVariant>;

const QString kChave = QStringLiteral("35261212345678000195550010000012341000012340");
const QString kCsrt = QStringLiteral("CSRT-TESTE-123");

void insere(db::Connection &c, const QString &tabela, const Colunas &colunas)
{
    QStringList nomes, marcas;
    db::Params p;
    int k = 0;
    for (auto it = colunas.begin(); it != colunas.end(); ++it, ++k) {
        nomes << it.key();
        marcas << QStringLiteral(":P%1").arg(k);
        p.set(QStringLiteral("P%1").arg(k), it.value());
    }
    c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))), p);
}

// A domestic sale of the test plant (SP) to a contributor in its own town, layout 4.00, homologation: the
// invoice's view row as the ERP formats it.
Colunas cabecalhoBase()
{
    return {
        {"ID_NOTA", 101}, {"VISUALIZAR", 1}, {"CODIGO_EMPRESA", 1}, {"CHAVE_ACESSO", kChave}, {"SENHA_CHAVE_ACESSO", "00001234"},
        {"CUF", "35"}, {"NATUREZA_OPERACAO", "VENDA DE PRODUCAO DO ESTABELECIMENTO"}, {"FORMA_PAGAMENTO", "1"}, {"MODELO_DOCUMENTO", "55"},
        {"SERIE", "1"}, {"NUMERO_NOTA", "1234"}, {"DATA_EMISSAOH", "2026-12-14T09:30:15-03:00"},
        {"DATA_SAIDA_ENTRADAH", "2026-12-14T10:00:00-03:00"}, {"TIPO_DOCUMENTO", 1}, {"ORIGEM", "F"}, {"CMUN_FG", "3550308"},
        {"FORMA_EMISSAO", "1"}, {"DIGITO_CHAVE", "0"}, {"FINALIDADE_EMISSAO", 1}, {"CONSUMIDOR_FINAL", 0}, {"UTILIZA_INTERMEDIADOR", 0},
        {"VERSAO_PROCEDIMENTO", "KORVA 1.0"}, {"EMIT_DOCUMENTO", "12345678000195"}, {"EMIT_NOME", "FRIGORIFICO BOA CARNE LTDA"},
        {"EMIT_FANTASIA", "BOA CARNE"}, {"EMIT_LOGRADOURO", "RODOVIA SP 330"}, {"EMIT_NUMERO", "KM 120"}, {"EMIT_BAIRRO", "DISTRITO INDUSTRIAL"},
        {"EMIT_CMUN", "3550308"}, {"EMIT_XMUN", "SAO PAULO"}, {"EMIT_UF", "SP"}, {"EMIT_CEP", "01001000"}, {"EMIT_CPAIS", "1058"},
        {"EMIT_XPAIS", "BRASIL"}, {"EMIT_FONE", "1133334444"}, {"EMIT_IE", "111222333444"}, {"DEST_DOCUMENTO", "98765432000198"},
        {"DEST_NOME", "MERCADO CENTRAL LTDA"}, {"DEST_IND_IE", "1"}, {"DEST_LOGRADOURO", "AVENIDA PAULISTA"}, {"DEST_NUMERO", "1000"},
        {"DEST_BAIRRO", "BELA VISTA"}, {"DEST_CMUN", "3550308"}, {"DEST_XMUN", "SAO PAULO"}, {"DEST_UF", "SP"}, {"DEST_CEP", "01310100"},
        {"DEST_CPAIS", "1058"}, {"DEST_XPAIS", "BRASIL"}, {"DEST_FONE", "1144445555"}, {"DEST_IE", "222333444555"},
        {"DEST_CONSUMIDOR_FINAL", 0}, {"DEST_EMAIL", "  compras@cliente.com.br "}, {"VALOR_BASE_ICMS", "2550.00"}, {"VALOR_ICMS", "459.00"},
        {"VALOR_PRODUTOS", "2850.00"}, {"VALOR_PIS", "47.03"}, {"VALOR_COFINS", "216.60"}, {"VALOR_NOTA", "2850.00"},
        {"MODALIDADE_FRETE", "0"}, {"TRANSP_DOCUMENTO", "11222333000181"}, {"TRANSP_NOME", "TRANSPORTES RAPIDO LTDA"},
        {"TRANSP_IE", "123456789012"}, {"TRANSP_ENDERECO", "RUA DAS CARGAS 50"}, {"TRANSP_XMUN", "GUARULHOS"}, {"TRANSP_UF", "SP"},
        {"PLACA", "ABC1D23"}, {"PLACA_UF", "SP"}, {"QVOL", "10"}, {"ESPECIE", "CAIXA"}, {"MARCA", "BOA CARNE"}, {"PESO_LIQUIDO", "400.000"},
        {"PESO_BRUTO", "420.500"}, {"INF_CPL", "PEDIDO 4471.\r\n  PRODUTO RESFRIADO  "}, {"RESP_CNPJ", "12345678000195"},
        {"RESP_CONTATO", "SUPORTE FISCAL"}, {"RESP_EMAIL", "fiscal@boacarne.com.br"}, {"RESP_FONE", "1133334444"}, {"FORMA_PGTO_SEFAZ", "15"},
    };
}

Colunas itemContrafile()
{
    return {
        {"ID_ITEM_NOTA", 1001}, {"ID_NOTA", 101}, {"NUMERO_ITEM", 1}, {"CODIGO_PRODUTO", "1001"}, {"DESCRICAO", "CONTRAFILE BOVINO RESFRIADO"},
        {"NCM", "02013000"}, {"CFOP", "5101"}, {"UNIDADE", "KG"}, {"QUANTIDADE", "100.0000"}, {"VALOR_UNITARIO", "25.5000000000"},
        {"VALOR_TOTAL", "2550.00"}, {"ORIGEM_ITEM", "F"}, {"IND_TOT", "1"}, {"TAG_ICMS", "000"}, {"MOD_BC", "3"},
        {"VALOR_BASE_ICMS", "2550.00"}, {"ALIQ_ICMS", "18.0000"}, {"VALOR_ICMS", "459.00"}, {"CODIGO_ENQUADRAMENTO_IPI", "999"},
        {"CST_IPI", "53"}, {"CST_PIS", "01"}, {"BASE_PIS", "2550.00"}, {"ALIQ_PIS", "1.6500"}, {"VALOR_PIS", "42.08"}, {"CST_COFINS", "01"},
        {"BASE_COFINS", "2550.00"}, {"ALIQ_COFINS", "7.6000"}, {"VALOR_COFINS", "193.80"}, {"PEDIDO_CLIENTE", "PC-4471"},
    };
}

Colunas itemMiudos()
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

QString golden(const char *nome)
{
    QFile f(QStringLiteral(KORVA_TX2_NFE_FIXTURES "/") + QLatin1String(nome) + QStringLiteral(".tx2"));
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
        db::Connection &k = c();
        k.execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, TIPO_PESSOA, REGIME_TRIBUTARIO) "
                                 "VALUES (1, 'FRIGORIFICO BOA CARNE LTDA', '12345678000195', 'SP', 'J', 3)"));
        k.execute(QStringLiteral("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, IDENTIFICACAO_AMBIENTE_NFE, VERSAO_XML, ENVIA_HASH_RESP_TECNICO, "
                                 "ID_CSRT_RESP_TECNICO) VALUES (1, '2', '4.00', 1, 1)"));
        k.execute(QStringLiteral("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO) VALUES (55, '55')"));
        // Notes in force in homologation since 2022: the intermediary (2020.006) and the technician's hash (2020.005 1.20).
        for (const auto &[codigo, versao] : {std::pair{"2020.006", 1.00}, {"2020.006", 1.10}, {"2020.006", 1.20}, {"2020.005", 1.20}})
            vigencia(codigo, versao, QDate(2022, 1, 1));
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
        insere(c(), QStringLiteral("KORVA_NFE.VW_NFE2"), cab);
        for (const Colunas &i : itens)
            insere(c(), QStringLiteral("KORVA_NFE.VW_ITEM_NFE2"), i);
        insere(c(), QStringLiteral("KORVA_NFE.NOTA_FISCAL"),
               {{"ID_NOTA_FISCAL", 101}, {"CODIGO_EMPRESA", 1}, {"CHAVE_ACESSO", cab.value("CHAVE_ACESSO")}, {"SITUACAO", "P"},
                {"TIPO_DOCUMENTO", cab.value("TIPO_DOCUMENTO")}, {"ID_MODELO_DOCUMENTO_EFD", 55}, {"CATEGORIA", 7}});
        if (cenario.comCobranca) {
            insere(c(), QStringLiteral("KORVA_NFE.VW_FATURA2"),
                   {{"ID_NOTA", 101}, {"NUMERO_FATURA", cab.value("NUMERO_NOTA")}, {"VALOR_ORIGINAL", cab.value("VALOR_NOTA")},
                    {"VALOR_LIQUIDO", cab.value("VALOR_NOTA")}});
            insere(c(), QStringLiteral("KORVA_NFE.VW_DUPLICATA2"),
                   {{"ID_NOTA", 101}, {"NUMERO_PARCELA", 1}, {"DATA_VENCIMENTO", "2027-01-15"}, {"VALOR_PARCELA", cab.value("VALOR_NOTA").toDouble()}});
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

    test::FreshDatabase banco;
};

// The return of the offal bought: one item, no ICMS, no payment.
void devolucaoDeCompra(Colunas &cab, QList<Colunas> &itens)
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
void referencia(db::Connection &c, int fonte, int ordem, const Colunas &colunas)
{
    Colunas x = colunas;
    x["ID_NOTA"] = 101;
    x["FONTE"] = fonte;
    x["ORDEM"] = ordem;
    insere(c, QStringLiteral("KORVA_NFE.VW_NFE_REFERENCIA2"), x);
}

const Cenario kCenarios[] = {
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
         cab["CNPJ_CREDENCIADORA"] = "01.027.058/0001-91";
     },
     [](db::Connection &c) {
         c.execute(QStringLiteral("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, CNPJ_INTERMEDIADOR, IDENTIFICACAO_PERFIL) "
                                  "VALUES (7, 'VENDA MARKETPLACE', '22333444000155', 'LOJA-BOACARNE')"));
         c.execute(QStringLiteral("INSERT INTO KORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO, ID_NOTA_FISCAL, BANDEIRA, CODIGO_AUTORIZACAO) "
                                  "VALUES (1, 101, 'Visa', '111111')"));
         c.execute(QStringLiteral("INSERT INTO KORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO, ID_NOTA_FISCAL, BANDEIRA, CODIGO_AUTORIZACAO) "
                                  "VALUES (2, 101, 'mastercard', 'A1B2C3')"));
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

// Each invoice's whole text as the layout and the rules give it; the kit converts it, and the 4.00 documents,
// signed, validate against the national schema.
TEST_F(Tx2NFeBanco, EachInvoiceOfTheTableGivesItsWholeTextAndAValidDocument)
{
    ASSERT_TRUE(pkiOk);
    for (const Cenario &cenario : kCenarios) {
        SCOPED_TRACE(cenario.nome);
        banco = test::FreshDatabase();
        SetUp();
        semeia(cenario);
        QString chave;
        const QString tx2 = montar(&chave);
        EXPECT_EQ(tx2.toStdString(), golden(cenario.nome).toStdString());
        EXPECT_EQ(chave, c().scalar(QStringLiteral("SELECT CHAVE_ACESSO FROM KORVA_NFE.VW_NFE2 WHERE ID_NOTA = 101")).toString());
        // The text is kept with the invoice.
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT ARQUIVO_TX2 FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 101")).toString() + QLatin1Char('\n'), tx2);

        fiscal::LoteNFeConvertido lote;
        try {
            lote = fiscal::ConverterTx2NFe(tx2);
        } catch (const fiscal::ConversaoTx2Error &e) {
            ADD_FAILURE() << "conversão: " << e.message().toStdString();
            continue;
        }
        ASSERT_EQ(lote.notas.size(), 1u);
        EXPECT_EQ(lote.notas[0].versao, cenario.leiaute400 ? "4.00" : "3.10");
        if (!cenario.leiaute400)
            continue; // the national schema of 3.10 is no longer published
        fiscal::TspdNFe nfe;
        nfe.CaminhoCertificado = pki.clientPkcs12;
        nfe.SenhaCertificado = test::kSenhaPki;
        const QByteArray assinada = nfe.AssinarNota(nfe.ConverterLoteParaXml(tx2)).toUtf8();
        EXPECT_EQ(test::xmllintErrors(*folder, assinada, "nfe_v4.00/nfe_v4.00.xsd").toStdString(), "");
    }
}

TEST_F(Tx2NFeBanco, ANaturalPersonIssuerOnlyWritesSeries920To969)
{
    semeia({"emitente_pf", true, nullptr, [](db::Connection &c) { c.execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET TIPO_PESSOA = 'F'")); }, false});
    const struct
    {
        const char *serie;
        bool aceita;
    } casos[] = {{"919", false}, {"920", true}, {"969", true}, {"970", false}, {"1", false}};
    for (const auto &k : casos) {
        SCOPED_TRACE(k.serie);
        c().execute(QStringLiteral("UPDATE KORVA_NFE.VW_NFE2 SET SERIE = :S"), db::Params{{QStringLiteral("S"), QString::fromLatin1(k.serie)}});
        if (k.aceita) {
            EXPECT_NO_THROW(montar());
            continue;
        }
        try {
            montar();
            ADD_FAILURE() << "aceitou";
        } catch (const globals::ErroRotina &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8("Atenção! Série %1 não permitida para emitente Pessoa Física. Para este tipo de emitente utilize "
                                                     "série entre 920 e 969")
                                       .arg(QString::fromLatin1(k.serie)));
        }
    }
    // A company, any series.
    c().execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET TIPO_PESSOA = 'J'"));
    EXPECT_NO_THROW(montar());
}

TEST_F(Tx2NFeBanco, ABlankKeyIsRefusedBeforeAnythingIsWritten)
{
    semeia({"sem chave", true, [](Colunas &cab, QList<Colunas> &) { cab["CHAVE_ACESSO"] = " "; }, nullptr});
    try {
        montar();
        ADD_FAILURE() << "montou";
    } catch (const globals::ErroRotina &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Atenção! A Chave de acesso não foi gerada corretamente!"));
    }
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT ARQUIVO_TX2 FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 101")).isNull());
}

// Lines of a text that begin with one of the prefixes.
QStringList linhasCom(const QString &tx2, std::initializer_list<const char *> prefixos)
{
    QStringList out;
    for (const QString &l : tx2.split(QLatin1Char('\n')))
        for (const char *p : prefixos)
            if (l.startsWith(QLatin1String(p)))
                out << l;
    return out;
}

TEST_F(Tx2NFeBanco, TheTechniciansHashOnlyOnceItsNoteIsInForce)
{
    semeia({"hash", true, nullptr, nullptr});
    // 2020.005 1.20 in force since 2022 (the fixture): hash of the code followed by the key, worked out apart.
    EXPECT_EQ(linhasCom(montar(), {"IDCSRT_ZD08", "HASHCSRT_ZD09"}),
              (QStringList{QStringLiteral("IDCSRT_ZD08=01"), QStringLiteral("HASHCSRT_ZD09=YGV3x5PgDFR12gIfAZ/dE2/jsQE=")}));
    // Switched on but the note not yet in force: neither line.
    c().execute(QStringLiteral("UPDATE KORVA_PDV.NOTA_TECNICA_VIGENCIA SET DATA_VIGENCIA = :D WHERE CODIGO_TECNICO = '2020.005'"),
                db::Params{{QStringLiteral("D"), QDateTime(QDate(2099, 1, 1), QTime(0, 0))}});
    EXPECT_EQ(linhasCom(montar(), {"IDCSRT_ZD08", "HASHCSRT_ZD09"}), QStringList());
    // Switched off.
    c().execute(QStringLiteral("UPDATE KORVA_PDV.NOTA_TECNICA_VIGENCIA SET DATA_VIGENCIA = :D WHERE CODIGO_TECNICO = '2020.005'"),
                db::Params{{QStringLiteral("D"), QDateTime(QDate(2022, 1, 1), QTime(0, 0))}});
    c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET ENVIA_HASH_RESP_TECNICO = 0"));
    EXPECT_EQ(linhasCom(montar(), {"IDCSRT_ZD08", "HASHCSRT_ZD09"}), QStringList());
}

TEST_F(Tx2NFeBanco, AnInvoiceWithoutItsChargeRowHasNoChargeBlockEvenWithInstalments)
{
    semeia({"sem fatura", true, nullptr,
            [](db::Connection &c) {
                c.execute(QStringLiteral("DELETE FROM KORVA_NFE.VW_FATURA2"));
            }});
    const QString tx2 = montar();
    EXPECT_FALSE(tx2.contains(QStringLiteral("INCLUIRCOBRANCA")));
    EXPECT_FALSE(tx2.contains(QStringLiteral("NDUP_Y08")));
    // The native manager's rule: the charge only with instalments.
    c().execute(QStringLiteral("INSERT INTO KORVA_NFE.VW_FATURA2 (ID_NOTA, NUMERO_FATURA, VALOR_ORIGINAL, VALOR_LIQUIDO) VALUES (101, '1234', '2850.00', '2850.00')"));
    c().execute(QStringLiteral("DELETE FROM KORVA_NFE.VW_DUPLICATA2"));
    EXPECT_EQ(linhasCom(montar(), {"INCLUIRCOBRANCA", "NFAT_Y03"}), (QStringList{QStringLiteral("INCLUIRCOBRANCA"), QStringLiteral("NFAT_Y03=1234")}));
    ContextoTx2NFe nativo = contexto();
    nativo.opcoes.cobrancaSoComParcelas = true;
    QString chave;
    EXPECT_FALSE(montarTx2NFe(c(), 101, nativo, chave).join(QLatin1Char('\n')).contains(QStringLiteral("INCLUIRCOBRANCA")));
}

// Payment types 16 to 19 only from note 2020.006's in-force date on: before it the server-mode console logs the
// refusal in red, puts the invoice back in typing and builds nothing.
TEST_F(Tx2NFeBanco, PaymentTypes16To19BeforeTheirNoteStopTheSendAndReturnTheInvoiceToTyping)
{
    semeia({"pagamento 17", true, [](Colunas &cab, QList<Colunas> &) { cab["FORMA_PGTO_SEFAZ"] = "17"; }, nullptr});
    c().execute(QStringLiteral("UPDATE KORVA_PDV.NOTA_TECNICA_VIGENCIA SET DATA_VIGENCIA = :D WHERE CODIGO_TECNICO = '2020.006' AND VERSAO = 1"),
                db::Params{{QStringLiteral("D"), QDateTime(QDate(2099, 3, 1), QTime(0, 0))}});
    QStringList vermelhas;
    ContextoTx2NFe ctx = contexto();
    ctx.log = [&](const QString &t, bool erro) {
        if (erro)
            vermelhas << t;
    };
    edoc::TNFe nfe;
    nfe.id_nota = 101;
    EXPECT_THROW(edoc_server::montarTx2NFe(c(), nfe, ctx), PagamentoForaDeVigencia);
    EXPECT_EQ(vermelhas, QStringList{QString::fromUtf8("Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão válidos a partir do dia "
                                                       "01/03/2099 para o ambiente de Homologação.")});
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 101")).toString(), "D");
    // On or after the date the type is accepted.
    c().execute(QStringLiteral("UPDATE KORVA_PDV.NOTA_TECNICA_VIGENCIA SET DATA_VIGENCIA = :D WHERE CODIGO_TECNICO = '2020.006' AND VERSAO = 1"),
                db::Params{{QStringLiteral("D"), QDateTime(QDate(2022, 1, 1), QTime(0, 0))}});
    edoc_server::montarTx2NFe(c(), nfe, ctx);
    EXPECT_TRUE(nfe.NFe.contains(QStringLiteral("TPAG_YA02=17")));
    EXPECT_EQ(nfe.chave_acesso, kChave);
}

// Before note 2020.006 the intermediary indicator is taken out of a non-card invoice and no YB part is written.
TEST_F(Tx2NFeBanco, BeforeTheIntermediaryNoteTheIndicatorAndTheIntermediaryPartAreLeftOut)
{
    semeia({"intermediador", true, [](Colunas &cab, QList<Colunas> &) { cab["UTILIZA_INTERMEDIADOR"] = 1; },
            [](db::Connection &c) {
                c.execute(QStringLiteral("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, CNPJ_INTERMEDIADOR, IDENTIFICACAO_PERFIL) "
                                         "VALUES (7, '22333444000155', 'LOJA-BOACARNE')"));
            }});
    EXPECT_EQ(linhasCom(montar(), {"INDINTERMED_B25C", "INCLUIRPARTE=YB", "CNPJ_YB02", "IDCADINTTRAN_YB03", "TPINTEGRA_YA04A"}),
              (QStringList{QStringLiteral("INDINTERMED_B25C=1"), QStringLiteral("TPINTEGRA_YA04A=1"), QStringLiteral("INCLUIRPARTE=YB"),
                           QStringLiteral("CNPJ_YB02=22333444000155"), QStringLiteral("IDCADINTTRAN_YB03=LOJA-BOACARNE")}));
    c().execute(QStringLiteral("UPDATE KORVA_PDV.NOTA_TECNICA_VIGENCIA SET DATA_VIGENCIA = :D WHERE CODIGO_TECNICO = '2020.006'"),
                db::Params{{QStringLiteral("D"), QDateTime(QDate(2099, 1, 1), QTime(0, 0))}});
    EXPECT_EQ(linhasCom(montar(), {"INDINTERMED_B25C", "INCLUIRPARTE=YB", "TPINTEGRA_YA04A"}), QStringList());
}

// The item's lines of the first item block that begin with one of the prefixes.
QStringList linhasDoItem(const QString &tx2, std::initializer_list<const char *> prefixos)
{
    const qsizetype inicio = tx2.indexOf(QStringLiteral("INCLUIRITEM\n"));
    const qsizetype fim = tx2.indexOf(QStringLiteral("SALVARITEM\n"), inicio);
    return linhasCom(tx2.mid(inicio, fim - inicio), prefixos);
}

// The decisions of an item by its tax situation and its product, one change of the domestic sale's first item each.
TEST_F(Tx2NFeBanco, EachItemWritesTheFieldsItsSituationCalls)
{
    semeia({"itens", true, nullptr, nullptr});
    const auto icms = {"ORIG_N11", "CST_N12", "CSOSN_N12A", "MODBC_N13", "VBC_N15", "PICMS_N16", "VICMS_N17", "VBCFCP_N17A", "PFCP_N17B",
                       "VFCP_N17C", "VBCFCPST_N23A", "PFCPST_N23B", "VFCPST_N23D", "MODBCST_N18", "PMVAST_N19", "VBCST_N21", "PICMSST_N22",
                       "VICMSST_N23", "PREDBC_N14", "VICMSDESON_N28A", "MOTDESICMS_N28", "PCREDSN_N29", "VCREDICMSSN_N30"};
    const struct
    {
        const char *nome;
        const char *muda; // SET clause on the item
        const char *empresa; // SET clause on the company, or null
        std::initializer_list<const char *> prefixos;
        QStringList esperado;
    } casos[] = {
        {"CST 51 with a base of 0.00: no base, rate or value", "TAG_ICMS = '051', VALOR_BASE_ICMS = '0.00'", nullptr, icms,
         {"ORIG_N11=0", "CST_N12=51", "MODBC_N13=3"}},
        {"rate 18 with a poverty fund of 2: the ICMS rate less the fund",
         "TAG_ICMS = '000', ALIQ_ICMS = '18.0000', VALOR_ICMS = '459.00', PERC_FCP = '2.0000', BASE_FCP = '2550.00', VALOR_FCP = '51.00'", nullptr,
         icms, {"ORIG_N11=0", "CST_N12=00", "MODBC_N13=3", "VBC_N15=2550.00", "PICMS_N16=16.0000", "VICMS_N17=408.00", "PFCP_N17B=2.0000", "VFCP_N17C=51.00"}},
        {"code 203: the substitution fields without the fund's", "TAG_ICMS = '203', MOD_BC_ST = '4', MVA_ST = '30.0000', VALOR_BASE_ST = '3315.00', "
         "ALIQ_ST = '18.0000', VALOR_ST = '137.70', BASE_FCP_ST = '3315.00', PERC_FCP_ST = '2.0000', VALOR_FCP_ST = '66.30'", nullptr, icms,
         {"ORIG_N11=0", "CST_N12=203", "MODBC_N13=3", "MODBCST_N18=4", "PMVAST_N19=30.0000", "VBCST_N21=3315.00", "PICMSST_N22=16.0000", "VICMSST_N23=71.40"}},
        {"the simplified regime's 102: origin 0, the CSOSN and no CST", "TAG_ICMS = '102'", "REGIME_TRIBUTARIO = 1", icms,
         {"ORIG_N11=0", "MODBC_N13=3", "CSOSN_N12A=102"}},
        {"an exempt item with its reason", "TAG_ICMS = '040', VALOR_ICMS_DESONERADO = '45.90', MOTIVO_DESONERACAO = '9'", nullptr, icms,
         {"ORIG_N11=0", "CST_N12=40", "VICMSDESON_N28A=45.90", "MOTDESICMS_N28=9"}},
        {"a value-only return: no quantities", "TIPO_DEVOLUCAO = 'V'", nullptr, {"QCOM_I10", "QTRIB_I14"}, {"QCOM_I10=0", "QTRIB_I14=0"}},
        {"the commercial unit first, then the unit", "UNIDADE_COMERCIAL = 'CX', QUANTIDADE_COMERCIAL = '10.0000', VALOR_UNITARIO_COMERCIAL = '255.0000000000'",
         nullptr, {"UCOM_I09", "QCOM_I10", "VUNCOM_I10A", "UTRIB_I13"}, {"UCOM_I09=CX", "QCOM_I10=10.0000", "VUNCOM_I10A=255.0000000000", "UTRIB_I13=KG"}},
        {"the DUN-14 before the EAN; the taxable code the EAN", "DUN14 = ' 17891234567892 ', EAN = '7891234567895'", nullptr, {"CEAN_I03", "CEANTRIB_I12"},
         {"CEAN_I03=17891234567892", "CEANTRIB_I12=7891234567895"}},
        {"the customer's item code before the description, its order item", "ITEM_CLIENTE = 'CLI-77', ITEM_PEDIDO_CLIENTE = '12'", nullptr,
         {"XPROD_I04", "NITEMPED_I61"}, {"XPROD_I04=CLI-77 - CONTRAFILE BOVINO RESFRIADO", "NITEMPED_I61=000012"}},
        {"PIS and COFINS by quantity (CST 03)", "CST_PIS = '03', CST_COFINS = '03', VALOR_PIS = '12.5', VALOR_COFINS = '30'", nullptr,
         {"CST_Q06", "VBC_Q07", "PPIS_Q08", "VPIS_Q09", "QBCPROD_Q10", "VALIQPROD_Q11", "CST_S06", "VBC_S07", "QBCPROD_S09", "VALIQPROD_S10"},
         {"CST_Q06=03", "VPIS_Q09=12.5", "QBCPROD_Q10=100.0000", "VALIQPROD_Q11=12.5000", "CST_S06=03", "QBCPROD_S09=100.0000", "VALIQPROD_S10=30.0000"}},
        {"an item with only a drawback: a detExport with only its number", "NUMERO_DRAWNBACK = '20240009999'", nullptr,
         {"INCLUIRPARTE=", "nDraw_I51", "SALVARPARTE="}, {"INCLUIRPARTE=detExport", "nDraw_I51=20240009999", "SALVARPARTE=detExport"}},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        c().execute(QStringLiteral("DELETE FROM KORVA_NFE.VW_ITEM_NFE2 WHERE ID_ITEM_NOTA = 1001"));
        insere(c(), QStringLiteral("KORVA_NFE.VW_ITEM_NFE2"), itemContrafile());
        c().execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET REGIME_TRIBUTARIO = 3"));
        c().execute(QStringLiteral("UPDATE KORVA_NFE.VW_ITEM_NFE2 SET %1 WHERE ID_ITEM_NOTA = 1001").arg(QLatin1String(k.muda)));
        if (k.empresa)
            c().execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET %1").arg(QLatin1String(k.empresa)));
        EXPECT_EQ(linhasDoItem(montar(), k.prefixos), k.esperado);
    }
}

// At the installation that invoices packed products by box, a product of 12 a box goes out in boxes.
TEST_F(Tx2NFeBanco, APackedProductIsInvoicedInBoxesWhereTheInstallationDoesSo)
{
    semeia({"caixas", true,
            [](Colunas &, QList<Colunas> &itens) {
                itens[0]["QUANTIDADE_EMBALAGEM"] = 12;
                itens[0]["APURACAO_QUANTIDADE_EXPEDIDA"] = 1;
                itens[0]["QUANTIDADE"] = "120.0000";
                itens[0]["VALOR_UNITARIO"] = "2.1250000000";
                itens[0]["VALOR_TOTAL"] = "255.00";
                itens[0]["GTIN14_EMBALAGEM"] = "17891234567892";
                itens[0]["EAN"] = "7891234567895";
            },
            nullptr});
    const auto campos = {"CEAN_I03", "UCOM_I09", "QCOM_I10", "VUNCOM_I10A", "CEANTRIB_I12", "UTRIB_I13", "QTRIB_I14"};
    EXPECT_EQ(linhasDoItem(montar(), campos), (QStringList{"CEAN_I03=7891234567895", "UCOM_I09=KG", "QCOM_I10=120.0000", "VUNCOM_I10A=2.1250000000",
                                                            "CEANTRIB_I12=7891234567895", "UTRIB_I13=KG", "QTRIB_I14=120.0000"}));
    c().execute(QStringLiteral("INSERT INTO KORVA.PARAMETERS (NAME, VALUE) VALUES ('LOMWICK', '1')"));
    EXPECT_EQ(linhasDoItem(montar(), campos), (QStringList{"CEAN_I03=17891234567892", "UCOM_I09=CX", "QCOM_I10=10.0000", "VUNCOM_I10A=25.5000000000",
                                                            "CEANTRIB_I12=7891234567895", "UTRIB_I13=KG", "QTRIB_I14=120.0000"}));
    // A box code that fails the GTIN check: the EAN.
    c().execute(QStringLiteral("UPDATE KORVA_NFE.VW_ITEM_NFE2 SET GTIN14_EMBALAGEM = '17891234567891' WHERE ID_ITEM_NOTA = 1001"));
    EXPECT_EQ(linhasDoItem(montar(), {"CEAN_I03"}), QStringList{"CEAN_I03=7891234567895"});
}

// The documents a return refers to, each source in its order: the invoices by key, a fiscal printer's coupon by
// its model, printer and number, an electronic coupon by key; the native manager writes a repeated key once.
TEST_F(Tx2NFeBanco, AReturnRefersToInvoicesAndCouponsEachInItsForm)
{
    semeia({"referencias", true, [](Colunas &cab, QList<Colunas> &) { cab["FINALIDADE_EMISSAO"] = 4; },
            [](db::Connection &c) {
                c.execute(QStringLiteral("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO) VALUES (2, '2D'), (65, '65')"));
                c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, SITUACAO, ID_MODELO_DOCUMENTO_EFD, SERIE, "
                                         "NUMERO_DOCUMENTO) VALUES (201, '35261198765432000198550010000007771000007771', 'A', 55, '1', 777), "
                                         "(202, NULL, 'A', 2, '1', 4567), (203, '35261198765432000198650010000001231000001230', 'A', 65, '1', 123), "
                                         "(204, '35261198765432000198550010000007771000007771', 'A', 55, '1', 777)"));
                c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL, ID_NOTA_FISCAL_REFERENCIADA) VALUES "
                                         "(101, 201), (101, 202), (101, 203), (101, 204)"));
            }});
    const auto campos = {"INCLUIRPARTE=Nref", "REFNFE_BA02", "MOD_BA21", "NECF_BA22", "NCOO_BA23"};
    const QStringList nfe{"INCLUIRPARTE=Nref", "REFNFE_BA02=35261198765432000198550010000007771000007771"};
    const QStringList ecf{"INCLUIRPARTE=Nref", "MOD_BA21=2D", "NECF_BA22=001", "NCOO_BA23=4567"};
    const QStringList cupom{"INCLUIRPARTE=Nref", "REFNFE_BA02=35261198765432000198650010000001231000001230"};
    EXPECT_EQ(linhasCom(montar(), campos), nfe + nfe + ecf + cupom);
    ContextoTx2NFe nativo = contexto();
    nativo.opcoes.referenciasSemRepeticao = true;
    QString chave;
    EXPECT_EQ(linhasCom(montarTx2NFe(c(), 101, nativo, chave).join(QLatin1Char('\n')), campos), nfe + ecf + cupom);
}

// The referenced documents of a text, one entry per part "Nref", its lines joined by "|".
QStringList referenciasDe(const QString &tx2)
{
    QStringList out, parte;
    bool dentro = false;
    for (const QString &l : tx2.split(QLatin1Char('\n'))) {
        if (l == QLatin1String("INCLUIRPARTE=Nref")) {
            dentro = true;
            parte.clear();
        } else if (l == QLatin1String("SALVARPARTE=Nref")) {
            dentro = false;
            out << parte.join(QLatin1Char('|'));
        } else if (dentro) {
            parte << l;
        }
    }
    return out;
}

// The entry invoice a complementary entry complements, by layout, purpose and what is known of it: a model-1
// invoice received without key by its data (only with a 14-digit document), its NF-e by key once authorised, a
// producer invoice for an adjustment, and the received key on layout 4.00.
TEST_F(Tx2NFeBanco, AComplementaryEntryRefersToTheComplementedInvoiceInTheFormItsCaseCalls)
{
    semeia({"complemento", true, devolucaoDeCompra, nullptr, false});
    const QString k = QStringLiteral("35261198765432000198550010000007771000007771");
    const QString r = QStringLiteral("35261198765432000198550010000007781000007786");
    const struct
    {
        const char *caso;
        const char *versao;
        int tipo, finalidade;
        Colunas linha;
        QStringList esperado;
    } casos[] = {
        {"modelo 1 sem chave", "4.00", 0, 2, {{"MODELO", "1"}, {"DOCUMENTO", "98.765.432/0001-98"}, {"SERIE", "A"}},
         {"CUF_BA04=35|AAMM_BA05=2611|CNPJ_BA06=98765432000198|MOD_BA07=01|SERIE_BA08=0|NNF_BA09=5521"}},
        {"modelo 1 de pessoa fisica", "4.00", 0, 2, {{"MODELO", "01"}, {"DOCUMENTO", "12345678909"}, {"SERIE", "1"}}, {}},
        {"modelo 1 com NF-e autorizada", "4.00", 0, 2, {{"MODELO", "1"}, {"DOCUMENTO", "12345678909"}, {"SITUACAO", "A"}, {"CHAVE_ACESSO", k}},
         {"REFNFE_BA02=" + k}},
        {"ajuste de produtor", "4.00", 0, 3, {{"MODELO", "04"}, {"DOCUMENTO", "123.456.789-09"}, {"SERIE", "2"}},
         {"CUF_BA11=35|AAMM_BA12=2611|CPF_BA14=12345678909|IE_BA15=ISENTO|MOD_BA16=04|SERIE_BA17=2|NNF_BA18=5521"}},
        {"ajuste de empresa", "4.00", 0, 3, {{"MODELO", "04"}, {"DOCUMENTO", "98765432000198"}, {"IE", "11.222.333"}, {"SERIE", "2"}},
         {"CUF_BA11=35|AAMM_BA12=2611|CNPJ_BA13=98765432000198|IE_BA15=11222333|MOD_BA16=04|SERIE_BA17=2|NNF_BA18=5521"}},
        {"chave recebida", "4.00", 0, 2, {{"MODELO", "55"}, {"CHAVE_RECEBIDA", r}}, {"REFNFE_BA02=" + r}},
        {"chave recebida, nota normal", "4.00", 0, 1, {{"MODELO", "55"}, {"CHAVE_RECEBIDA", r}}, {"REFNFE_BA02=" + r}},
        {"3.10: a NF-e autorizada", "3.10", 0, 1, {{"MODELO", "55"}, {"CHAVE_RECEBIDA", r}, {"SITUACAO", "A"}, {"CHAVE_ACESSO", k}}, {"REFNFE_BA02=" + k}},
        {"modelo 55 sem chave", "4.00", 0, 2, {{"MODELO", "55"}, {"DOCUMENTO", "98765432000198"}}, {}},
        {"nota de saida", "4.00", 1, 2, {{"MODELO", "55"}, {"CHAVE_RECEBIDA", r}}, {}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        c().execute(QStringLiteral("DELETE FROM KORVA_NFE.VW_NFE_REFERENCIA2"));
        Colunas linha = caso.linha;
        linha.insert("CUF", "35");
        linha.insert("AAMM", "2611");
        linha.insert("NUMERO", "5521");
        referencia(c(), 1, 1, linha);
        c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET VERSAO_XML = :V"), db::Params{{QStringLiteral("V"), QString::fromLatin1(caso.versao)}});
        db::Params p;
        p.set(QStringLiteral("T"), caso.tipo, db::ParamType::Integer);
        p.set(QStringLiteral("F"), caso.finalidade, db::ParamType::Integer);
        c().execute(QStringLiteral("UPDATE KORVA_NFE.VW_NFE2 SET TIPO_DOCUMENTO = :T, FINALIDADE_EMISSAO = :F"), p);
        EXPECT_EQ(referenciasDe(montar()), caso.esperado);
    }
}

// The sources after the returned documents, each in its place: the exit invoices of the entry invoice (model 55,
// neither cancelled nor refused, not already referenced), the exit invoice's documents once each, the producer
// invoices by key or by data, the indirect-export purchases of a return; a company on layout version 2 writes
// that layout's names, except the producer invoice's number.
TEST_F(Tx2NFeBanco, TheLaterReferenceSourcesFollowInTheirOrderAndVersion2WritesItsNames)
{
    semeia({"fontes", true, nullptr,
            [](db::Connection &c) {
                c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, SITUACAO, ID_MODELO_DOCUMENTO_EFD) VALUES "
                                         "(221, '33333333333333333333333333333333333333333333', 'A', 55)"));
                c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL, ID_NOTA_FISCAL_REFERENCIADA) VALUES (101, 221)"));
                auto chave = [](char d) { return QString(44, QLatin1Char(d)); };
                referencia(c, 9, 1, {{"CHAVE_ACESSO", chave('6')}});
                referencia(c, 8, 1,
                           {{"MODELO", "6"}, {"CUF", "50"}, {"AAMM", "2612"}, {"DOCUMENTO", "12345678000195"}, {"SERIE", ""}, {"NUMERO", "77"}});
                referencia(c, 8, 2, {{"CHAVE_ACESSO", chave('5')}, {"MODELO", "55"}});
                referencia(c, 5, 1, {{"CHAVE_ACESSO", chave('4')}});
                referencia(c, 5, 2, {{"CHAVE_ACESSO", chave('4')}});
                referencia(c, 4, 1, {{"CHAVE_ACESSO", chave('1')}, {"MODELO", "55"}, {"SITUACAO", "A"}});
                referencia(c, 4, 2, {{"CHAVE_ACESSO", chave('2')}, {"MODELO", "55"}, {"SITUACAO", "C"}});
                referencia(c, 4, 3, {{"CHAVE_ACESSO", chave('3')}, {"MODELO", "55"}, {"SITUACAO", "A"}});
                referencia(c, 4, 4, {{"CHAVE_ACESSO", chave('7')}, {"MODELO", "57"}, {"SITUACAO", "A"}});
                referencia(c, 2, 1,
                           {{"SITUACAO_ENTRADA", "F"}, {"MODELO", "01"}, {"CUF", "41"}, {"AAMM", "2610"}, {"DOCUMENTO", "11222333000181"}, {"SERIE", "1"},
                            {"NUMERO", "880"}});
            },
            false});
    auto chave = [](char d) { return QString(44, QLatin1Char(d)); };
    EXPECT_EQ(referenciasDe(montar()),
              (QStringList{"CUF_BA04=41|AAMM_BA05=2610|CNPJ_BA06=11222333000181|MOD_BA07=01|SERIE_BA08=1|NNF_BA09=880", "REFNFE_BA02=" + chave('1'),
                           "REFNFE_BA02=" + chave('4'),
                           "CUF_BA11=50|AAMM_BA12=2612|CNPJ_BA13=12345678000195|IE_BA15=ISENTO|MOD_BA16=04|SERIE_BA17=0|NNF_BA18=77",
                           "REFNFE_BA02=" + chave('5'), "REFNFE_BA02=" + chave('6')}));
    c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET VERSAO_XML = '2.00'"));
    EXPECT_EQ(referenciasDe(montar()),
              (QStringList{"CUF_B15=41|AAMM_B16=2610|CNPJ_B17=11222333000181|MOD_B18=01|SERIE_B19=1|NNF_B20=880", "REFNFE_B13=" + chave('1'),
                           "REFNFE_B13=" + chave('4'),
                           "CUF_B20B=50|AAMM_B20C=2612|CNPJ_B20D=12345678000195|IE_B20F=ISENTO|MOD_B20F=04|SERIE_B20G=0|NNF_BA18=77",
                           "REFNFE_B13=" + chave('5'), "REFNFE_B13=" + chave('6')}));
}

// A return's documents on layout version 2: the key, the model-1 and the producer invoice under that layout's names.
TEST_F(Tx2NFeBanco, AReturnOnLayoutVersion2WritesThatLayoutsReferenceNames)
{
    const auto *cenario = std::find_if(std::begin(kCenarios), std::end(kCenarios),
                                       [](const Cenario &k) { return k.nome == std::string_view("devolucao_produtor_modelo1"); });
    ASSERT_NE(cenario, std::end(kCenarios));
    semeia(*cenario);
    c().execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, SITUACAO, ID_MODELO_DOCUMENTO_EFD) VALUES "
                               "(201, '35261198765432000198550010000007771000007771', 'A', 55)"));
    c().execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL, ID_NOTA_FISCAL_REFERENCIADA) VALUES (101, 201)"));
    c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET VERSAO_XML = '2.00'"));
    EXPECT_EQ(referenciasDe(montar()),
              (QStringList{"REFNFE_B13=35261198765432000198550010000007771000007771",
                           "CUF_B20B=35|AAMM_B20C=2611|CPF_B20E=12345678909|IE_B20F=123456789110|MOD_B20F=04|SERIE_B20G=1|NNF_BA18=3150",
                           "CUF_B15=41|AAMM_B16=2610|CNPJ_B17=11222333000181|MOD_B18=01|SERIE_B19=0|NNF_B20=4410"}));
}

// With note 2023.004 in force a card payment names the acquirer and the receiver, a boleto the bank agency; the
// taxpayer's observation goes into the document block.
TEST_F(Tx2NFeBanco, Note2023004AddsTheAcquirerTheReceiverAndTheBoletosAgency)
{
    semeia({"nota 2023.004", true,
            [](Colunas &cab, QList<Colunas> &) {
                cab["FORMA_PGTO_SEFAZ"] = "03";
                cab["TIPO_ESPECIE_COBRANCA"] = "CT";
                cab["CNPJ_CREDENCIADORA"] = "01.027.058/0001-91";
                cab["CNPJ_AGENCIA_TITULO"] = "00.000.000/1234-91";
                cab["UF_AGENCIA_TITULO"] = "SP";
            },
            [](db::Connection &c) {
                c.execute(QStringLiteral("INSERT INTO KORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO, ID_NOTA_FISCAL, BANDEIRA, CODIGO_AUTORIZACAO) "
                                         "VALUES (1, 101, 'ELO', '998877')"));
                c.execute(QStringLiteral("INSERT INTO KORVA_NFE.VW_OBS_CONT2 (ID_NOTA, CAMPO, TEXTO) VALUES (101, 'Filial', 'FILIAL 02 - CAMPINAS')"));
            }});
    vigencia("2023.004", 1.11, QDate(2025, 1, 1));
    const auto pagamento = {"TPAG_YA02", "CNPJ_YA05", "TBAND_YA06", "CNPJPAG_YA03C", "UFPAG_YA03D", "CNPJRECEB_YA07A", "XCAMPO_Z05", "XTEXTO_Z06"};
    EXPECT_EQ(linhasCom(montar(), pagamento),
              (QStringList{"XCAMPO_Z05=Filial", "XTEXTO_Z06=FILIAL 02 - CAMPINAS", "TPAG_YA02=03", "CNPJ_YA05=01027058000191", "TBAND_YA06=06",
                           "CNPJPAG_YA03C=01027058000191", "CNPJRECEB_YA07A=12345678000195"}));
    // A boleto: the agency's CNPJ and state.
    c().execute(QStringLiteral("UPDATE KORVA_NFE.VW_NFE2 SET FORMA_PGTO_SEFAZ = '15', TIPO_ESPECIE_COBRANCA = NULL"));
    EXPECT_EQ(linhasCom(montar(), pagamento), (QStringList{"XCAMPO_Z05=Filial", "XTEXTO_Z06=FILIAL 02 - CAMPINAS", "TPAG_YA02=15",
                                                           "CNPJPAG_YA03C=00000000123491", "UFPAG_YA03D=SP"}));
    // Before the note: neither.
    c().execute(QStringLiteral("DELETE FROM KORVA_PDV.NOTA_TECNICA_VIGENCIA WHERE CODIGO_TECNICO = '2023.004'"));
    EXPECT_EQ(linhasCom(montar(), pagamento), (QStringList{"XCAMPO_Z05=Filial", "XTEXTO_Z06=FILIAL 02 - CAMPINAS", "TPAG_YA02=15"}));
}

TEST(Tx2NFeRegras, CardBrandsByTheLayoutsTable)
{
    const struct
    {
        const char *bandeira;
        const char *codigo;
    } casos[] = {{"VISA", "01"}, {"Mastercard", "02"}, {"mastercard", "02"}, {"American Express", "03"}, {"ELO", "06"}, {"GREENCARD", "16"},
                 {"HIPER", "17"}, {"JCB", "18"}, {"MAIS", "19"}, {"TICKET", "27"}, {" vr ", "26"}, {"NUBANK", "99"}, {"", "99"}};
    for (const auto &k : casos)
        EXPECT_EQ(codigoBandeiraCartao(QString::fromLatin1(k.bandeira)), QLatin1String(k.codigo)) << k.bandeira;
}

TEST(Tx2NFeRegras, GtinCheckDigits)
{
    EXPECT_TRUE(gtinValido(QStringLiteral("7891234567895")));
    EXPECT_FALSE(gtinValido(QStringLiteral("7891234567890")));
    EXPECT_TRUE(gtinValido(QStringLiteral("17891234567892")));
    EXPECT_FALSE(gtinValido(QStringLiteral("SEM GTIN")));
    EXPECT_FALSE(gtinValido(QStringLiteral("1234567")));
}

TEST_F(Tx2NFeBanco, TheBatchNumberComesFromItsSequence)
{
    QStringList lote;
    const qint64 primeiro = proximoNumeroLoteNFe(c(), lote);
    const qint64 segundo = proximoNumeroLoteNFe(c(), lote);
    EXPECT_EQ(segundo, primeiro + 1);
    EXPECT_EQ(lote, (QStringList{QStringLiteral("NumLote=%1").arg(primeiro), QStringLiteral("NumLote=%1").arg(segundo)}));
}

// The server's expiry date against the database server's day: the warning texts.
TEST_F(Tx2NFeBanco, TheCertificatesExpiryWarningOfTheServersDate)
{
    const QDate hoje = c().serverDateTime().date();
    auto resposta = [&](int dias) -> QString { return hoje.addDays(dias).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 23:59:59"); };
    const int padrao = DiasNotificacaoCertificado(QVariant());
    const struct
    {
        int dias;
        QString aviso;
        bool vermelho;
    } casos[] = {
        {49, QStringLiteral("Faltam 49 Dia(s) para vencer o Certificado Digital!"), true},
        {50, QString(), false},
        {0, QStringLiteral("O Certificado Digital Vence Hoje!"), true},
        {-1, QStringLiteral("O Certificado Digital expirou!"), true},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.dias);
        const AvisoCertificado a = edoc_server::avisoCertificadoServidor(c(), resposta(k.dias), padrao);
        EXPECT_EQ(a.aviso, k.aviso);
        EXPECT_EQ(a.destacado, k.vermelho);
        EXPECT_EQ(a.dataValidade, resposta(k.dias));
    }
    EXPECT_EQ(edoc_server::avisoCertificadoServidor(c(), QString(), padrao).aviso, QString::fromUtf8("Data de Validade do Certificado não encontrada!"));
}

TEST(Tx2NFeRegras, TheCertificateRequestOfEachFamily)
{
    EXPECT_EQ(edoc_server::caminhoVencimentoCertificado(QStringLiteral("nfe"), QStringLiteral("G1"), QStringLiteral("12345678000195"), QStringLiteral("Tabrenz")),
              "nfe/modo?GETVENCIMENTOCERTIFICADO&Grupo=G1&CNPJ=12345678000195");
    EXPECT_EQ(edoc_server::caminhoVencimentoCertificado(QStringLiteral("nfse"), QStringLiteral("G 1"), QStringLiteral("12345678000195"),
                                                        QString::fromUtf8("São Paulo")),
              "nfse/modo?GETVENCIMENTOCERTIFICADO&nomecidade=S%C3%A3o%20Paulo&Grupo=G%201&CNPJ=12345678000195");
}

} // namespace tx2_nfe_golden
