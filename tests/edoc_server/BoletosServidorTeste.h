#pragma once

// A receivable title whose boleto goes through the boleto web service, for the server-mode console's window
// tests: company 1's address, client 10 (CNPJ 12.345.678/0001-95), bank 237 whose default account 50 sends
// through the web service ("PM", numbering from 1000, homologated for collection species 3) and title 101
// (R$ 1.234,56, due 16/01/2027) of the outgoing note given.

#include "platform/db/Connection.h"

namespace korva::test::servidor {

inline void insereTituloBoletoWebService(db::Connection &c, int sequencialNotaSaida)
{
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
    c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_SAIDA SET ID_ESPECIE_COBRANCA = 3 WHERE SEQUENCIAL_NOTA_SAIDA = :N"),
              {{QStringLiteral("N"), sequencialNotaSaida}});
    c.execute(QStringLiteral("INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (101, :N)"),
              {{QStringLiteral("N"), sequencialNotaSaida}});
}

} // namespace korva::test::servidor
