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

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>

#include <functional>

namespace tx2_nfe_golden {

using namespace korva;
using namespace korva::edoc_manager;

using Colunas = QMap<QString, QVariant>;

const QString kChave = QStringLiteral("35261212345678000195550010000012341000012340");
const QString kCsrt = QStringLiteral("CSRT-TESTE-123");

inline void insere(db::Connection &c, const QString &tabela, const Colunas &colunas)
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
inline Colunas cabecalhoBase()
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

inline Colunas itemContrafile()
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

} // namespace tx2_nfe_golden
