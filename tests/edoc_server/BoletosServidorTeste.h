#pragma once

// A receivable title whose boleto goes through the boleto web service, for the server-mode console's window
// tests: company 1's address, client 10 (CNPJ 12.345.678/0001-95), bank 237 whose default account 50 sends
// through the web service ("PM", numbering from 1000, homologated for collection species 3) and title 101
// (R$ 1.234,56, due 16/01/2027) of the outgoing note given; and what the console's boleto step leaves of it.

#include "platform/db/Connection.h"
#include "tests/fiscal_services/ServicoBoletos.h"
#include "tests/support/AberturasDesktop.h"

#include <QFile>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace korva::test::servidor {

// The keys are fixed literals, so this is meant to run once on a fresh database. Only the outgoing
// note varies; the title number stays '702/1' whichever note is passed.
inline void insereTituloBoletoWebService(db::Connection &c, int sequencialNotaSaida)
{
    // Rows go in before those that refer to them: city 1 before its CEPs, agency 5 before account
    // 50, carteira 9 before species 3, client 10 before title 101. The bank row is the exception,
    // as it names account 50 two statements ahead of its insert. Adjacent literals join into one
    // statement, so the commas are what separate one entry from the next.
    for (const char *sql : {
             "UPDATE KORVA_FIS.EMPRESA SET ENDERECO = 'ROD BR 163', NUMERO = 'KM 5', BAIRRO = 'DISTRITO', CEP = '79000000', "
             "  EMAIL_FINANCEIRO = 'fin@boacarne.com.br' WHERE CODIGO_EMPRESA = 1",
             "INSERT INTO KORVA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (1, 'CAMPO GRANDE', 'MS')",
             "INSERT INTO KORVA_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('79002000', 1)",
             "INSERT INTO KORVA_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('79000000', 1)",
             "INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, UF, TIPO_PESSOA, ENDERECO, NUMERO, BAIRRO, CEP, "
             "  ENDERECO_COBRANCA, NUMERO_COBRANCA, BAIRRO_COBRANCA, CEP_COBRANCA) VALUES "
             "  (10, 'ACOUGUE DO ZE LTDA', '12.345.678/0001-95', 'MS', 'J', 'RUA A', '1', 'VILA', '79002-000', "
             "  'RUA DAS FLORES', '100', 'CENTRO', '79002-000')",
             "INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, SEQUENCIAL_CONTA_CORRENTE) VALUES (237, 'Bradesco', 50)",
             "INSERT INTO KORVA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA, DIGITO_AGENCIA) VALUES (5, 237, 1234, '5')",
             "INSERT INTO KORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_AGENCIA, SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, DIGITO_CONTA, CODIGO_EMPRESA, "
             "  CODIGO_CEDENTE, DIGITO_CEDENTE, NOME_CEDENTE, NOSSO_NUMERO_INI, POSTO_AGENCIA, UTILIZA_OBSERVACAO_BOLETO, TIPO_REMESSA) VALUES "
             "  (5, 50, '7654321', '0', 1, '12345', '6', 'FRIGORIFICO KORVA LTDA', 1000, '02', 0, 'PM')",
             "INSERT INTO KORVA_FIN.CARTEIRA (CODIGO_CARTEIRA, DESCRICAO, DIAS_PROTESTO) VALUES (9, 'COBRANCA SIMPLES', 5)",
             "INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, CODIGO_CARTEIRA, MULTA) VALUES (3, 'BOLETO', 'CO', 9, 2)",
             "INSERT INTO KORVA_FIN.HOMOLOGACAO_BOLETO (ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE, HOMOLOGADO) VALUES (3, 50, '1')",
             "INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, NUMERO_TITULO, "
             "  DATA_EMISSAO, DATA_VENCIMENTO, VALOR, VALOR_RECEBIDO, MULTA, DESCONTO, ID_ESPECIE_COBRANCA, CODIGO_BANCO) VALUES "
             "  (101, 1, 1, 10, '702/1', '2026-12-17', '2027-01-16', 1234.56, 0, 2, 0, 3, 237)",
         })
        c.execute(QString::fromUtf8(sql));
    // Gives the note the same collection species as title 101, which is also the one homologated
    // for account 50.
    c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_SAIDA SET ID_ESPECIE_COBRANCA = 3 WHERE SEQUENCIAL_NOTA_SAIDA = :N"),
              {{QStringLiteral("N"), sequencialNotaSaida}});
    // This row is what ties title 101 to the note, since the title's own insert carries no note
    // number.
    c.execute(QStringLiteral("INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (101, :N)"),
              {{QStringLiteral("N"), sequencialNotaSaida}});
}

// Title 101 registered once at the stand-in in production with the fields the service maps (bank number 1000,
// the value, the client's CNPJ, bank 237), its bank number kept, its PDF stored and opened through the desktop,
// and the log telling of it.
inline void esperaBoletoWebServiceIncluido(ServicoBoletos &servico, db::Connection &c, const AberturasDesktop &aberturas,
                                           const QString &log)
{
    // Exactly one POST, so a batch sent twice fails here. A failed ASSERT leaves only this
    // function; the calling test goes on unless it checks for fatal failures.
    ASSERT_EQ(servico.pedidos("POST", QStringLiteral("/producao/api/v1/boletos/lote")).size(), 1) << log.toStdString();
    ASSERT_EQ(servico.servico.boletos().size(), 1);
    // The size check above makes at(0) valid. A field that is missing or is not a JSON string
    // reads back as empty text, so the comparisons below also require these fields to be sent as
    // strings.
    const QJsonObject recebido = servico.servico.boletos().at(0).recebido;
    EXPECT_EQ(recebido.value(QStringLiteral("TituloNossoNumero")).toString(), QStringLiteral("1000"));
    // The column holds 1234.56; the service is sent text with a point for thousands and a comma
    // for decimals.
    EXPECT_EQ(recebido.value(QStringLiteral("TituloValor")).toString(), QStringLiteral("1.234,56"));
    // The client is seeded as 12.345.678/0001-95, and only the digits may reach the service.
    EXPECT_EQ(recebido.value(QStringLiteral("SacadoCPFCNPJ")).toString(), QStringLiteral("12345678000195"));
    EXPECT_EQ(recebido.value(QStringLiteral("CedenteContaCodigoBanco")).toString(), QStringLiteral("237"));
    // The seeding names no country, so this value has to come from the mapping itself.
    EXPECT_EQ(recebido.value(QStringLiteral("SacadoEnderecoPais")).toString(), QStringLiteral("Brasil"));
    // The first number handed out equals the account's NOSSO_NUMERO_INI, 1000, and must match the
    // one sent to the service.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 101")).toString(),
              QStringLiteral("1000"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 101")).toInt(), 1);
    // Has to be an ASSERT, because front() below is not valid on an empty list.
    ASSERT_EQ(aberturas.abertos.size(), 1);
    // toLocalFile() gives an empty path for a URL that is not a local file, so such an opening
    // fails at the next ASSERT.
    QFile pdf(aberturas.abertos.front().toLocalFile());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Five bytes are read but only the four of the PDF signature are compared.
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
    // The match is by substring, so each log line may carry other text around these messages. The
    // literals hold accented UTF-8 text and are decoded before the search.
    for (const char *linha : {"Incluindo Boletos no PlugBoleto. Por Favor, Aguarde...", "Boleto com título nosso número 1000 foi incluído."})
        EXPECT_TRUE(log.contains(QString::fromUtf8(linha))) << linha << "\n" << log.toStdString();
}

} // namespace korva::test::servidor
