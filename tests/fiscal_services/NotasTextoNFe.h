#pragma once

#include "tests/fiscal_services/ServicosFixture.h"

#include <QTemporaryDir>

namespace korva::test {

// Company 1 "FRIGORÍFICO VALE VERDE LTDA" in São José do Rio Preto with its NF-e parameters (text issuer,
// homologation, the file folder a temporary one), and three entry invoices of supplies issued by it:
// - 3001, number 5120 of 10/12/2026, from the legal person "AGROPECUÁRIA MÜLLER & FILHOS LTDA" of Londrina, by the
//   carrier 40, three items (ICMS 00, 40 and 61; IPI 50, none and 00; PIS 99, 07 and 50; COFINS 01, none and 03),
//   its taxation rows and additional observations;
// - 3002, number 5122, from the person "JOSÉ DA SILVA" at his rural property, without carrier, series or
//   observations, one item without tax situations;
// - 3003, number 5121 series 2, from a supplier whose postal code is not registered (never generated).
class NotasTextoNFe : public ServicosFixture
{
protected:
    void SetUp() override
    {
        ServicosFixture::SetUp();
        ASSERT_TRUE(pasta.isValid());
        conn().session().setEmpresa(1);
        exec("INSERT INTO KORVA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) VALUES (10, 'SÃO JOSÉ DO RIO PRETO', 'SP', 3549805)");
        exec("INSERT INTO KORVA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) VALUES (20, 'LONDRINA', 'PR', 4113700)");
        exec("INSERT INTO KORVA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) VALUES (30, 'MIRASSOL', 'SP', 3530300)");
        exec("INSERT INTO KORVA_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('15090-000', 10)");
        exec("INSERT INTO KORVA_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('86010-000', 20)");
        exec("INSERT INTO KORVA_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('15130-000', 30)");
        exec("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, INSCRICAO_ESTADUAL, UF, TIPO_PESSOA, "
             "INSCRICAO_MUNICIPAL, CNAE, ENDERECO, BAIRRO, CIDADE, CEP, FONE) VALUES (1, 'FRIGORÍFICO VALE VERDE LTDA', 'VALE VERDE', "
             "'12.345.678/0001-95', '123.456.789.110', 'SP', 'J', '4455', '1011201', 'RODOVIA SP-425', 'DISTRITO INDUSTRIAL', "
             "'SÃO JOSÉ DO RIO PRETO', '15090-000', '(17) 3222-1000')");
        conn().execute(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_NFE, IDENTIFICACAO_AMBIENTE_NFE, TIPO_EMISSOR, "
                                      "PASTA_DESTINO_NFE, IP_NFE, PORTA_NFE, IMPRIME_DANFE_CONFERENCIA, VERSAO_XML_NFE, FORMATO_IMPRESSAO_DANFE, "
                                      "VERSAO_PROCESSO_EMISSAO_NFE, EXIBE_VALOR_FRETE_NFE, CASA_DECIMAL_PESO_NFE, EXIBE_PESO_NFE_ENTRADA) "
                                      "VALUES (1, 1, 2, 2, :PASTA, ' 10.0.0.7 ', 8085, 0, ' 1.10', 1, 'KORVA 3.2', 1, 2, 1)"),
                       db::Params{{QStringLiteral("PASTA"), pasta.path()}});
        if (conn().execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET RECUPERA_IPI = 1")) == 0)
            exec("INSERT INTO KORVA.CONFIG_KORVA (RECUPERA_IPI) VALUES (1)");

        // 3001
        exec("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ, RG_INSCRICAO, UF, ENDERECO, NUMERO, BAIRRO, CIDADE, "
             "CEP, FONE) VALUES (7001, 'AGROPECUÁRIA MÜLLER & FILHOS LTDA', 'J', '98.765.432/0001-10', '0012345678', 'PR', 'AV. BRASIL', "
             "'1500', 'CENTRO', 'Londrina', '86010-000', '43 99876-5432')");
        exec("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (501, 'AGROPECUÁRIA MÜLLER LTDA', 7001)");
        exec("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ) VALUES (7040, 'TRANSPORTES RÁPIDO OESTE LTDA', 'J', "
             "'11222333000144')");
        exec("INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_TRANSPORTADORA, RAZAO_SOCIAL, CGC, PLACA_VEICULO, UF_PLACA, "
             "ID_ENTIDADE, INSCRICAO_ESTADUAL, ENDERECO, NUMERO, CIDADE, UF) VALUES (40, 40, 'TRANSPORTES RÁPIDO OESTE LTDA', "
             "'11.222.333/0001-44', 'ABC-1D23', 'SP', 7040, 'ISENTO', 'RUA DAS FLORES', '88', 'MIRASSOL', 'SP')");
        nota(3001, 1, 501, 5120, QStringLiteral("1"), QDate(2026, 12, 10), QDate(2026, 12, 11), 91, 40);
        conn().execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET TOTAL_PRODUTOS = 1250.00, FRETE = 35.50, DESCONTOS = 10.00, "
                                      "DESPESAS_ACESSORIAS = 0, VALOR_TOTAL = 1275.50, ESPECIE_VOLUMES = 'CAIXAS', PESO_LIQUIDO = 120.456, "
                                      "PESO_BRUTO = 125.5, OBSERVACOES_ADICIONAIS = 'Pedido 778', OBSERVACOES = :OBS "
                                      "WHERE SEQUENCIAL_NOTA_ENTRADA = 3001"),
                       db::Params{{QStringLiteral("OBS"), QStringLiteral("Entrega na doca 3\r\nconferir lacre")}});
        exec("INSERT INTO KORVA_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM) VALUES (1, '2710.19.32')");
        exec("INSERT INTO KORVA_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM) VALUES (2, '4821.10.00')");
        exec("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, ID_CLASSIFICACAO_FISCAL) VALUES (801, 'MAT-001', "
             "'ÓLEO LUBRIFICANTE', 1)");
        exec("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME) VALUES (802, 'MAT-002', 'LUVA')");
        exec("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, ID_CLASSIFICACAO_FISCAL) VALUES (803, 'MAT-003', "
             "'ETIQUETA ADESIVA', 2)");
        exec("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_MATERIAL, CODIGO_NATUREZA_OPERACAO, "
             "UNIDADE_ENTRADA, QUANTIDADE, QUANTIDADE_UND, VALOR_UNITARIO, VALOR_TOTAL, SITUACAO_TRIBUTARIA_ICMS, MODALIDADE_ICMS, BASE_CALCULO_ICMS, "
             "ALIQUOTA_ICMS_NFE, VALOR_ICMS_NFE, SITUACAO_TRIBUTARIA_IPI, VALOR_IPI_NFE, BASE_CALCULO_IPI, ALIQUOTA_IPI_NFE, SITUACAO_TRIBUTARIA_PIS, "
             "BASE_CALCULO_PIS, ALIQUOTA_PERCENTUAL_PIS, VALOR_PIS_NFE, SITUACAO_TRIBUTARIA_COFINS, BASE_CALCULO_COFINS, ALIQUOTA_PERCENTUAL_COFINS, "
             "VALOR_COFINS_NFE) VALUES (11, 3001, 801, '1.556', 'LT', 10, 10, 25.5, 255.00, '000', 3, 255.00, 18, 45.90, '050', 12.75, 255.00, 5, "
             "'099', 255.00, 1.65, 4.21, '001', 255.00, 7.60, 19.38)");
        exec("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_MATERIAL, DETALHES, "
             "CODIGO_NATUREZA_OPERACAO, UNIDADE_ENTRADA, QUANTIDADE, QUANTIDADE_UND, VALOR_UNITARIO, VALOR_TOTAL, SITUACAO_TRIBUTARIA_ICMS, "
             "SITUACAO_TRIBUTARIA_PIS) VALUES (12, 3001, 802, 'Luva térmica – tam. G', '1.407', 'PAR', 2.5, 2, 18.3333, 45.83, '040', '007')");
        exec("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_MATERIAL, CODIGO_NATUREZA_OPERACAO, "
             "UNIDADE_ENTRADA, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, SITUACAO_TRIBUTARIA_ICMS, SITUACAO_TRIBUTARIA_IPI, VALOR_IPI_NFE, "
             "BASE_CALCULO_IPI, ALIQUOTA_IPI_NFE, SITUACAO_TRIBUTARIA_PIS, SITUACAO_TRIBUTARIA_COFINS, VALOR_COFINS_NFE) "
             "VALUES (13, 3001, 803, '1.556', 'UN', 100, 0.35, 35.00, '061', '000', 0, 0, 0, '050', '003', 3.5)");
        tributo(1, 3001, 1, 255.00, 45.90);
        tributo(2, 3001, 2, 255.00, 12.75);
        tributo(3, 3001, 3, 255.00, 4.21);
        tributo(4, 3001, 4, 255.00, 22.88);

        // 3002
        exec("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ, RG_INSCRICAO, UF, ENDERECO, NUMERO, BAIRRO, CIDADE, CEP) "
             "VALUES (7002, 'JOSÉ DA SILVA', 'F', '123.456.789-09', '12.345.678-9', 'SP', 'RUA A', '10', 'VILA NOVA', 'Mirassol', '15130-000')");
        exec("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (502, 'JOSÉ DA SILVA', 7002)");
        exec("INSERT INTO KORVA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, ID_ENTIDADE, CEP, ENDERECO, BAIRRO, TELEFONE, "
             "INSCRICAO_PRODUTOR) VALUES (60, 'SÍTIO BOA VISTA', 7002, '15135-000', 'ESTRADA MUNICIPAL KM 12', 'ZONA RURAL', '(17) 99111-2222', "
             "'123.456.789')");
        nota(3002, 1, 502, 5122, QString(), QDate(2026, 12, 12), QDate(2026, 12, 12), 92, 0);
        exec("UPDATE KORVA_MAT.NOTA_ENTRADA SET ID_PROPRIEDADE_RURAL = 60, TOTAL_PRODUTOS = 17.50, FRETE = 0, DESCONTOS = 0, "
             "DESPESAS_ACESSORIAS = 0, VALOR_TOTAL = 17.50, PLACA_VEICULO = 'XYZ 9876', UF_PLACA = 'MG' WHERE SEQUENCIAL_NOTA_ENTRADA = 3002");
        exec("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_MATERIAL, CODIGO_NATUREZA_OPERACAO, "
             "UNIDADE_ENTRADA, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL) VALUES (14, 3002, 803, '1.556', 'UN', 50, 0.35, 17.50)");

        // 3003
        exec("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ, UF, CEP) VALUES (7003, 'COOPERATIVA SEM CEP', 'J', "
             "'55444333000122', 'SP', '99999-999')");
        exec("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (503, 'COOPERATIVA SEM CEP', 7003)");
        nota(3003, 1, 503, 5121, QStringLiteral("2"), QDate(2026, 12, 11), QDate(2026, 12, 11), 93, 0);
    }

    void nota(qint64 seq, qint64 empresa, qint64 fornecedor, qint64 numero, const QString &serie, const QDate &emissao, const QDate &entrada,
              qint64 idNotaFiscal, qint64 transportadora)
    {
        conn().execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, "
                                      "SERIE, DATA_EMISSAO, DATA_ENTRADA, ID_NOTA_FISCAL, SEQUENCIAL_TRANSPORTADORA, TIPO_FRETE) "
                                      "VALUES (:S, :E, :F, :N, :SERIE, :EM, :EN, :ID, :T, 1)"),
                       db::Params{{QStringLiteral("S"), seq},
                                  {QStringLiteral("E"), empresa},
                                  {QStringLiteral("F"), fornecedor},
                                  {QStringLiteral("N"), numero},
                                  {QStringLiteral("SERIE"), serie.isEmpty() ? QVariant() : QVariant(serie)},
                                  {QStringLiteral("EM"), emissao.startOfDay()},
                                  {QStringLiteral("EN"), entrada.startOfDay()},
                                  {QStringLiteral("ID"), idNotaFiscal},
                                  {QStringLiteral("T"), transportadora ? QVariant(transportadora) : QVariant()}});
    }
    void tributo(qint64 id, qint64 seq, int tipo, double base, double creditado)
    {
        conn().execute(QStringLiteral("INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
                                      "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, IMPOSTO_CREDITADO) VALUES (:I, :S, :T, 1, :B, :C)"),
                       db::Params{{QStringLiteral("I"), id}, {QStringLiteral("S"), seq}, {QStringLiteral("T"), tipo},
                                  {QStringLiteral("B"), base}, {QStringLiteral("C"), creditado}});
    }
    void parametro(const char *coluna, const QVariant &valor)
    {
        conn().execute(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET %1 = :V WHERE CODIGO_EMPRESA = 1").arg(QString::fromLatin1(coluna)),
                       db::Params{{QStringLiteral("V"), valor}});
    }
    QStringList arquivos() const { return QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name); }
    QByteArray conteudo(const QString &nome) const
    {
        QFile f(QDir(pasta.path()).filePath(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QByteArray esperado(const QString &nome)
    {
        QFile f(dadosServicos(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(sem arquivo esperado)");
    }

    QTemporaryDir pasta;
};

} // namespace korva::test
