#include "fiscal_services/core/ArquivoTextoNFe.h"
#include "platform/formats/CodePage.h"
#include "tests/fiscal_services/NotasTextoNFe.h"

namespace korva::fiscal_services {
namespace {

const QDateTime kMomentoFaturamento(QDate(2026, 12, 14), QTime(9, 30, 15));

// Beside the invoices of supplies, company 1 (SP) with:
// - 901, number 8101 of 14/12/2026, billed to "SUPERMERCADO NORTE LTDA" of Londrina (PR, region 4) on the order 1001 (loading sequence
//   3, payment condition of kind 1, delivered at its place in Londrina) in the shipping list 77 (seal "LAC-5566", driver "JOÃO PEREIRA");
//   one item of a product whose ICMS group has an observation for region 4 and another for region 3; its own ICMS row and two that do not
//   count (IPI, and PIS of another taxation); two titles, 600.00 with 2 % discount due 13/01/2027 and 500.00 at an index quoted 1.1 whose
//   original due day 10/02/2027 is the one printed, and a representative's title that is not the customer's;
// - 902, number 8102, the stand-alone complement of 901 (its category a complement's), with its own payment condition of kind 0, a tab in
//   its body observations and one title of 80.00;
// - 903, number 8103, billed to "BEIJING MEAT CO", a foreign customer without postal code, of China;
// - 3301, number 6401, the entry invoice of the cattle settlement 40 of the rancher "ANTONIO RIBEIRO" with a CNPJ of his own: a discount of
//   50.00, the FUNRURAL withheld at 1.5 %, an advance of 500.00, two producer invoices, two weighings, two payment titles at 30 and 60
//   days, and the return nature's ICMS group observation under the company's cattle parameters.
class FaturamentoTextoNFeTest : public test::NotasTextoNFe
{
protected:
    void SetUp() override
    {
        NotasTextoNFe::SetUp();
        exec("INSERT INTO KORVA_MAT.ESTADO (UF, NOME, CODIGO_REGIAO_UF) VALUES ('PR', 'PARANÁ', 4)");
        exec("INSERT INTO KORVA_MAT.ESTADO (UF, NOME, CODIGO_REGIAO_UF) VALUES ('SP', 'SÃO PAULO', 3)");
        exec("INSERT INTO KORVA_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM) VALUES (5, '0201.30.00')");
        exec("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, ID_CLASSIFICACAO_FISCAL) VALUES (806, "
             "'MAT-006', 'CONTRAFILE BOVINO', 5)");
        exec("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, SEQUENCIAL_GRUPO_ICMS) VALUES (61, 'MAT-006', 5)");
        conn().execute(QString::fromUtf8("INSERT INTO KORVA_VEN.ITEM_GRUPO_ICMS (ID_ITEM_GRUPO_ICMS, SEQUENCIAL_GRUPO_ICMS, "
                                         "DESTINO, CODIGO_SITUACAO_TRIBUTARIA, OBSERVACAO) VALUES (1, 5, '4', '000', :T0)"),
                       db::Params {{QStringLiteral("T0"), QStringLiteral("ICMS diferido\r\nconforme RICMS/PR")}});
        exec("INSERT INTO KORVA_VEN.ITEM_GRUPO_ICMS (ID_ITEM_GRUPO_ICMS, SEQUENCIAL_GRUPO_ICMS, DESTINO, "
             "CODIGO_SITUACAO_TRIBUTARIA, OBSERVACAO) VALUES (2, 5, '3', '000', 'SO EM SAO PAULO')");

        // 901
        exec("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ, RG_INSCRICAO, UF, ENDERECO, NUMERO, "
             "BAIRRO, CIDADE, CEP) VALUES (7301, 'SUPERMERCADO NORTE LTDA', 'J', '44.555.666/0001-77', '90.123.456-78', 'PR', "
             "'RUA SERGIPE', '455', 'CENTRO', 'Londrina', '86010-000')");
        exec("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE, UF, TIPO_PESSOA) VALUES (920, "
             "'SUPERMERCADO NORTE', 7301, 'PR', 'J')");
        exec("INSERT INTO KORVA_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, DESCRICAO, TIPO_CONDICAO) VALUES (3, '30/60', 1)");
        exec("INSERT INTO KORVA_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, DESCRICAO, TIPO_CONDICAO) VALUES (4, 'A VISTA', 0)");
        exec("INSERT INTO KORVA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, ENDERECO, NUMERO, BAIRRO, "
             "CODIGO_CIDADE) VALUES (60, 920, 'AV. TIRADENTES', '1200', 'JARDIM SHANGRI-LA', 20)");
        exec("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, ORDEM_CARREGAMENTO, SEQUENCIAL_CONDICAO_PAGAMENTO, "
             "SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE) VALUES (5001, 1001, 3, 3, 60, 920)");
        exec("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME) VALUES (31, 'JOÃO PEREIRA')");
        exec("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, LACRE, CODIGO_MOTORISTA) VALUES (77, 'LAC-5566', 31)");
        exec("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO) VALUES (7, 'VENDA')");
        exec("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, NOTA_COMPLEMENTO) VALUES (8, "
             "'COMPLEMENTO', 1)");
        saida(901, 8101, 920, QDate(2026, 12, 14), 301);
        exec("UPDATE KORVA_MAT.NOTA_SAIDA SET SEQUENCIAL_ROMANEIO = 77, SEQUENCIAL_PEDIDO = 5001, TOTAL_PRODUTOS = 1150, FRETE = "
             "35.5, VALOR_TOTAL = 1185.5, QUANTIDADE_VOLUMES = 46, ESPECIE_VOLUMES = 'CAIXAS', PESO_LIQUIDO = 920.5, PESO_BRUTO "
             "= 960.25, OBSERVACOES_CORPO = 'Manter refrigerado', OBSERVACOES_ADICIONAIS = 'Entrega agendada', "
             "SEQUENCIAL_CATEGORIA_PEDIDO = 7 WHERE SEQUENCIAL_NOTA_SAIDA = 901");
        item(9011, 901);
        exec("INSERT INTO KORVA_MAT.TRIBUTACAO_SAIDA (SEQUENCIAL_TRIBUTACAO_SAIDA, SEQUENCIAL_NOTA_SAIDA, CODIGO_TIPO_IMPOSTO, "
             "CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, VALOR_IMPOSTO, OBSERVACOES) VALUES (1, "
             "901, 1, 1, '5.101', 1150, 12, 138, 'Base reduzida conforme RICMS art. 10')");
        exec("INSERT INTO KORVA_MAT.TRIBUTACAO_SAIDA (SEQUENCIAL_TRIBUTACAO_SAIDA, SEQUENCIAL_NOTA_SAIDA, CODIGO_TIPO_IMPOSTO, "
             "CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, VALOR_IMPOSTO) VALUES (2, 901, 2, 1, "
             "'5.101', 1150, 5, 57.5)");
        exec("INSERT INTO KORVA_MAT.TRIBUTACAO_SAIDA (SEQUENCIAL_TRIBUTACAO_SAIDA, SEQUENCIAL_NOTA_SAIDA, CODIGO_TIPO_IMPOSTO, "
             "CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, VALOR_IMPOSTO) VALUES (3, 901, 3, 2, "
             "'5.101', 1150, 1.65, 18.98)");
        exec("INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, IMPRESSAO_VENCIMENTO_FAT) VALUES (1, 'BOLETO', 'N')");
        exec("INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, IMPRESSAO_VENCIMENTO_FAT) VALUES (2, "
             "'DUPLICATA', 'O')");
        conn().execute(QString::fromUtf8("INSERT INTO KORVA_FIN.INDICE_COTACAO (CODIGO_INDICE, DATA, VALOR) VALUES (9, :D0, 1.1)"),
                       db::Params {{QStringLiteral("D0"), QDate(2026, 12, 1).startOfDay()}});
        exec("INSERT INTO KORVA_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO, COMPOSICAO) VALUES (1, 'DO REPRESENTANTE', 'R')");
        exec("INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, NOME_FANTASIA, ID_TIPO_COMISSAO) VALUES (40, 'REPRESENTANTE', 1)");
        titulo(1, "8101-1", QDate(2027, 1, 13), QDate(), 600, 2, 1, QVariant(), QVariant());
        titulo(2, "8101-2", QDate(2027, 2, 12), QDate(2027, 2, 10), 500, 0, 2, 9, QVariant());
        titulo(3, "8101-R", QDate(2027, 1, 5), QDate(), 45, 0, 1, QVariant(), 40);
        exec("INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (1, 901)");
        exec("INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO) VALUES (2, 5001)");
        exec("INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO) VALUES (3, 5001)");
        exec("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO) VALUES (301, "
             "'35261212345678000195550010000081011000009011')");

        // 902
        saida(902, 8102, 920, QDate(2026, 12, 16), 302);
        conn().execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_SAIDA SET SEQUENCIAL_CONDICAO_PAGAMENTO = 4, "
                                      "SEQUENCIAL_CATEGORIA_PEDIDO = 8, SEQUENCIAL_NOTA_COMPLEMENTADA = 901, TOTAL_PRODUTOS = "
                                      "80, VALOR_TOTAL = 80, OBSERVACOES_CORPO = :OBS WHERE SEQUENCIAL_NOTA_SAIDA = 902"),
                       db::Params {{QStringLiteral("OBS"), QStringLiteral("Complemento\tde preço")}});
        item(9021, 902);
        titulo(4, "C-8102", QDate(2027, 1, 20), QDate(), 80, 0, 1, QVariant(), QVariant());
        exec("INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (4, 902)");

        // 903
        exec("INSERT INTO KORVA_VEN.PAIS (ID_PAIS, NOME) VALUES (1600, 'CHINA')");
        exec("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, TIPO_ENTIDADE, UF, ENDERECO, ID_PAIS) VALUES (7303, 'BEIJING "
             "MEAT CO', 'J', 'EX', 'NO. 8 CHANGAN AVENUE', 1600)");
        exec("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE, UF, TIPO_PESSOA) VALUES (930, 'BEIJING "
             "MEAT', 7303, 'EX', 'E')");
        saida(903, 8103, 930, QDate(2026, 12, 15), 303);

        // 3301
        exec("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ, RG_INSCRICAO, UF, ENDERECO, BAIRRO, "
             "CIDADE, CEP) VALUES (7302, 'ANTONIO RIBEIRO', 'F', '111.222.333-96', '555.111.222.333', 'SP', 'FAZENDA SANTA FÉ', "
             "'ZONA RURAL', 'Mirassol', '15130-000')");
        exec("INSERT INTO KORVA_PEC.PECUARISTA (ID_PECUARISTA, ID_ENTIDADE, CPF_CNPJ, CNPJ, POSSUI_CNPJ) VALUES (1, 7302, "
             "'111.222.333-96', '07.555.444/0001-20', 1)");
        exec("INSERT INTO KORVA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, ID_ENTIDADE) VALUES (30, 7302)");
        exec("INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, VALOR_ADIANTAMENTO) VALUES (40, 30, 500)");
        nota(3301, 1, 0, 6401, QStringLiteral("1"), QDate(2026, 12, 10), QDate(2026, 12, 10), 401, 0);
        exec("UPDATE KORVA_MAT.NOTA_ENTRADA SET CODIGO_FORNECEDOR = NULL, TOTAL_PRODUTOS = 2000, DESCONTOS = 50, VALOR_TOTAL = "
             "1950, TIPO_FRETE = 'C', OBSERVACOES_ADICIONAIS = 'Abate 10/12' WHERE SEQUENCIAL_NOTA_ENTRADA = 3301");
        exec("INSERT INTO KORVA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA, TIPO) VALUES (40, 3301, 'E')");
        exec("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME) VALUES (807, 'MAT-007', 'BOI GORDO')");
        exec("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_MATERIAL, "
             "CODIGO_NATUREZA_OPERACAO, UNIDADE_ENTRADA, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, SITUACAO_TRIBUTARIA_ICMS) "
             "VALUES (33, 3301, 807, '1.101', 'CB', 10, 200, 2000, '040')");
        exec("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, NOME) VALUES (1, "
             "'1.101', 'COMPRA PARA INDUSTRIALIZACAO')");
        exec("INSERT INTO KORVA_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, RETENCAO_FONTE) VALUES (9, 'FUNRURAL', 1)");
        exec("INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
             "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, IMPOSTO_CREDITADO) VALUES "
             "(41, 3301, 1, 1, '1.101', 0, 0)");
        exec("INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
             "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CALCULADO) "
             "VALUES (42, 3301, 9, 1, '1.101', 2000, 1.5, 30)");
        exec("INSERT INTO KORVA_PEC.PESAGEM (ID_PESAGEM, ID_ORDEM_COMPRA_GADO, PESO_BRUTO, PESO_LIQUIDO) VALUES (81, 30, 5400.25, 5100.5)");
        exec("INSERT INTO KORVA_PEC.PESAGEM (ID_PESAGEM, ID_ORDEM_COMPRA_GADO, PESO_BRUTO, PESO_LIQUIDO) VALUES (82, 30, 5600, 5250)");
        conn().execute(QString::fromUtf8("INSERT INTO KORVA_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, "
                                         "ID_ORDEM_COMPRA_GADO, NUMERO, SERIE, DATA_EMISSAO, VALOR_TOTAL) VALUES (1, 30, 1234, "
                                         "'1', :D0, 800)"),
                       db::Params {{QStringLiteral("D0"), QDate(2026, 12, 1).startOfDay()}});
        conn().execute(QString::fromUtf8("INSERT INTO KORVA_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, "
                                         "ID_ORDEM_COMPRA_GADO, NUMERO, SERIE, DATA_EMISSAO, VALOR_TOTAL) VALUES (2, 30, 1235, "
                                         "'1', :D0, 1150)"),
                       db::Params {{QStringLiteral("D0"), QDate(2026, 12, 2).startOfDay()}});
        conn().execute(QString::fromUtf8("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, "
                                         "NUMERO_TITULO, DATA_VENCIMENTO, VALOR_TITULO) VALUES (501, 1, 'NPR-1', :D0, 1000)"),
                       db::Params {{QStringLiteral("D0"), QDate(2027, 1, 9).startOfDay()}});
        conn().execute(QString::fromUtf8("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, "
                                         "NUMERO_TITULO, DATA_VENCIMENTO, VALOR_TITULO) VALUES (502, 1, 'NPR-2', :D0, 950)"),
                       db::Params {{QStringLiteral("D0"), QDate(2027, 2, 8).startOfDay()}});
        exec("INSERT INTO KORVA_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO, SEQUENCIAL_TITULO_PAGAR) VALUES (40, 502)");
        exec("INSERT INTO KORVA_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO, SEQUENCIAL_TITULO_PAGAR) VALUES (40, 501)");
        exec("INSERT INTO KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO (CODIGO_EMPRESA, SEQUENCIAL_GRUPO_ICMS_DEVOLUCAO) VALUES (1, 6)");
        exec("INSERT INTO KORVA_VEN.ITEM_GRUPO_ICMS (ID_ITEM_GRUPO_ICMS, SEQUENCIAL_GRUPO_ICMS, DESTINO, "
             "CODIGO_SITUACAO_TRIBUTARIA, OBSERVACAO) VALUES (3, 6, '3', '040', 'Isento conforme art. 5')");
    }

    void saida(qint64 seq, qint64 numero, qint64 cliente, const QDate &emissao, qint64 idNotaFiscal)
    {
        conn().execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                                      "SERIE, DATA_EMISSAO, DATA_SAIDA, ID_NOTA_FISCAL, CODIGO_CLIENTE, TIPO_FRETE) VALUES (:S, "
                                      "1, :N, '1', :D, :DS, :ID, :C, 'C')"),
                       db::Params {{QStringLiteral("S"), seq},
                                   {QStringLiteral("N"), numero},
                                   {QStringLiteral("D"), emissao.startOfDay()},
                                   {QStringLiteral("DS"), emissao.addDays(1).startOfDay()},
                                   {QStringLiteral("ID"), idNotaFiscal},
                                   {QStringLiteral("C"), cliente}});
    }
    void item(qint64 id, qint64 seq)
    {
        conn().execute(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_NOTA_SAIDA (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
                                      "SEQUENCIAL_MATERIAL, CODIGO_NATUREZA_OPERACAO, UNIDADE, QUANTIDADE, VALOR_UNITARIO, "
                                      "VALOR_TOTAL, SITUACAO_TRIBUTARIA_ICMS, MODALIDADE_ICMS, BASE_CALCULO_ICMS, ALIQUOTA_ICMS, "
                                      "VALOR_ICMS) VALUES (:I, :S, 806, '5.101', 'KG', 100, 11.5, 1150, '000', 3, 1150, 12, 138)"),
                       db::Params {{QStringLiteral("I"), id}, {QStringLiteral("S"), seq}});
    }
    void titulo(qint64 id, const char *numero, const QDate &vencimento, const QDate &original, double valor, double desconto, int especie,
                const QVariant &indice, const QVariant &representante)
    {
        conn().execute(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, "
                                      "NUMERO_TITULO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR, DESCONTO, "
                                      "ID_ESPECIE_COBRANCA, CODIGO_INDICE, CODIGO_REPRESENTANTE) VALUES (:I, 1, :N, :V, :O, "
                                      ":VALOR, :D, :E, :IX, :R)"),
                       db::Params {{QStringLiteral("I"), id},
                                   {QStringLiteral("N"), QString::fromLatin1(numero)},
                                   {QStringLiteral("V"), vencimento.startOfDay()},
                                   {QStringLiteral("O"), original.isValid() ? QVariant(original.startOfDay()) : QVariant()},
                                   {QStringLiteral("VALOR"), valor},
                                   {QStringLiteral("D"), desconto},
                                   {QStringLiteral("E"), especie},
                                   {QStringLiteral("IX"), indice},
                                   {QStringLiteral("R"), representante}});
    }
    // The records of the file whose identifier is one of `ids`, in the file's order.
    QStringList registros(const ResultadoGeracaoNFe &r, std::initializer_list<const char *> ids) const
    {
        QStringList out;
        const QString texto = formats::DeWindows1252(conteudo(r.nomeArquivo));
        for (const QString &linha : texto.split(QLatin1Char('\r'), Qt::SkipEmptyParts))
            for (const char *id : ids)
                if (linha.startsWith(QLatin1String(id) + QLatin1Char('|')))
                    out << linha;
        return out;
    }
    // The fields of record B that the types decide: natOp, indPag, mod, tpNF and finNFe.
    static QStringList camposB(const QString &b)
    {
        const QStringList f = b.split(QLatin1Char('|'));
        return {f.value(3), f.value(4), f.value(5), f.value(10), f.value(16)};
    }
    ResultadoGeracaoNFe gera(const std::vector<qint64> &seqs, const char *tpnf)
    {
        return GeraArquivoNFe(conn(), 1, seqs, QString::fromLatin1(tpnf), -1, true, QStringLiteral("OPERADOR"), kMomentoFaturamento);
    }
};

// The billing's invoice: the order's payment kind, the customer at Londrina with the order's delivery place (G), the seal (X33), the titles
// at their index with the discount of their percentages and the printed due day of their collection kind (a representative's left out), the
// volumes and weights of the invoice, the additional information's pieces and then the observation rows: its ICMS row (the IPI row and the
// PIS row of another taxation do not count) and the ICMS group's observation for the customer's region, line breaks taken out.
TEST_F(FaturamentoTextoNFeTest, BillingInvoiceWithItsOrderShippingListAndTitles)
{
    const ResultadoGeracaoNFe r = gera({901}, "F");
    ASSERT_EQ(r.gerados, (std::vector<qint64> {901}));
    EXPECT_EQ(r.nomeArquivo, QStringLiteral("NFe_8101-8101_OPERADOR_14122026093015(Romaneio_77).txt"));
    const QStringList b = registros(r, {"B"});
    ASSERT_EQ(b.size(), 1);
    EXPECT_EQ(camposB(b[0]),
              (QStringList {QStringLiteral("5.101"), QStringLiteral("1"), QStringLiteral("55"), QStringLiteral("1"), QStringLiteral("1")}));
    EXPECT_EQ(registros(r, {"E", "E02", "E05", "G", "X26", "X33", "Y", "Y02", "Y07", "Z"}),
              (QStringList {
                  QStringLiteral("E|SUPERMERCADO NORTE LTDA|9012345678| |"),
                  QStringLiteral("E02|44555666000177|"),
                  QStringLiteral("E05|RUA SERGIPE|455| |CENTRO|4113700|Londrina|PR|86010000|1058|BRASIL| |"),
                  QStringLiteral("G|44555666000177|AV. TIRADENTES|1200| |JARDIM SHANGRI-LA|4113700|Londrina|PR|"),
                  QStringLiteral("X26|46|CAIXAS| | |920.500|960.250|"),
                  QStringLiteral("X33|LAC-5566|"),
                  QStringLiteral("Y|"),
                  QStringLiteral("Y02|8101|1150.00|23.00|1127.00|"),
                  QStringLiteral("Y07|8101-1|2027-01-13|600.00|"),
                  QStringLiteral("Y07|8101-2|2027-02-10|550.00|"),
                  QStringLiteral("Z| |Romaneio: 77. Pedido: 1001 Seq. carregamento: 3. Motorista: JOAO PEREIRA. Vlr frete: R$ "
                                 "35,50. Lacre: LAC-5566. Manter refrigerado. Entrega agendada.Nat. Op.: 5.101 Base Calc. Prod.: "
                                 "1.150,00 Valor ICMS Prod.: 138,00 Aliq.: 12,00 Base reduzida confor;  ICMS diferidoconforme "
                                 "RICMS/PR |"),
              }));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ARQUIVO_TEXTO_NFE WHERE SEQUENCIAL_NOTA_SAIDA = 901")).toInt(),
              1);
}

// The customer's CNPJ in the recipient (E02) and the delivery place (G) without its mask: letters kept, in upper case
// ("12ABC34501DE" gives check digits 3 and 5, each character worth its code minus 48), digits as always.
TEST_F(FaturamentoTextoNFeTest, TheCustomersCnpjKeepsItsLetters)
{
    const struct
    {
        const char *cnpj, *e02, *g;
    } casos[] = {
        {"12.abc.345/01de-35", "E02|12ABC34501DE35|", "G|12ABC34501DE35|"},
        {"44.555.666/0001-77", "E02|44555666000177|", "G|44555666000177|"},
    };
    for (const auto &c : casos) {
        conn().execute(QStringLiteral("UPDATE KORVA_VEN.ENTIDADE SET CPF_CNPJ = :C WHERE ID_ENTIDADE = 7301"), db::Params{{QStringLiteral("C"), QString::fromLatin1(c.cnpj)}});
        const ResultadoGeracaoNFe r = gera({901}, "F");
        ASSERT_EQ(r.gerados, (std::vector<qint64> {901})) << c.cnpj;
        const QStringList e = registros(r, {"E02", "G"});
        ASSERT_EQ(e.size(), 2) << c.cnpj;
        EXPECT_EQ(e[0], QLatin1String(c.e02));
        EXPECT_TRUE(e[1].startsWith(QLatin1String(c.g))) << e[1].toStdString();
    }
}

// The stand-alone complement: its own payment kind 0, purpose 2, the complemented invoice by its key (B13) with the complement's prefix
// closing the observation, its one title, tabs taken out of its information. A foreign customer without postal code is not left out: its
// town, code, state and country are those of abroad, with no registration number, and its country closes the billing's information.
TEST_F(FaturamentoTextoNFeTest, ComplementAndForeignCustomer)
{
    const ResultadoGeracaoNFe a = gera({902}, "A");
    ASSERT_EQ(a.gerados, (std::vector<qint64> {902}));
    const QStringList b = registros(a, {"B"});
    ASSERT_EQ(b.size(), 1);
    EXPECT_EQ(camposB(b[0]),
              (QStringList {QStringLiteral("5.101"), QStringLiteral("0"), QStringLiteral("55"), QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(registros(a, {"B13", "B14", "G", "X33", "Y02", "Y07", "Z"}),
              (QStringList {QStringLiteral("B13|35261212345678000195550010000081011000009011|"), QStringLiteral("Y02|8102|80.00| |80.00|"),
                            QStringLiteral("Y07|C-8102|2027-01-20|80.00|"),
                            QStringLiteral("Z| |Complementode preco.ICMS diferidoconforme RICMS/PR Nota Complementar referente "
                                           "a: Nota fiscal Nro. 8101 emitida em: 14/12/2026|")}));

    const ResultadoGeracaoNFe f = gera({903}, "F");
    ASSERT_EQ(f.gerados, (std::vector<qint64> {903})) << "a foreign customer has no postal code and stays";
    EXPECT_TRUE(f.naoGeradas.empty());
    EXPECT_EQ(registros(f, {"E", "E02", "E05", "G", "Y02", "Z"}),
              (QStringList {QStringLiteral("E|BEIJING MEAT CO| | |"), QStringLiteral("E02||"),
                            QStringLiteral("E05|NO. 8 CHANGAN AVENUE|SN| | |9999999|Exterior|EX| |1600|CHINA| |"),
                            QStringLiteral("Y02|||||"), QStringLiteral("Z| |Pais de destino: CHINA.|")}));
}

// The cattle settlement's entry invoice: the rancher's CNPJ, the nature of its taxation rows, payment in instalments (30 and 60 days), the
// weighings' weights, the discount, the FUNRURAL with its rate, the advance, the producer invoices and the additional observations; then
// the return nature's ICMS group observation, the producer invoices' total and the settlement's instalments by due day.
TEST_F(FaturamentoTextoNFeTest, CattleSettlementEntryInvoice)
{
    const ResultadoGeracaoNFe r = gera({3301}, "FE");
    ASSERT_EQ(r.gerados, (std::vector<qint64> {3301}));
    const QStringList b = registros(r, {"B"});
    ASSERT_EQ(b.size(), 1);
    EXPECT_EQ(camposB(b[0]),
              (QStringList {QStringLiteral("1101 COMPRA PARA INDUSTRIALIZACAO"), QStringLiteral("1"), QStringLiteral("55"),
                            QStringLiteral("0"), QStringLiteral("1")}));
    EXPECT_EQ(registros(r, {"E", "E02", "E03", "E05", "X26", "Y", "Z"}),
              (QStringList {QStringLiteral("E|ANTONIO RIBEIRO|555111222333| |"), QStringLiteral("E02|07555444000120|"),
                            QStringLiteral("E05|FAZENDA SANTA FE|SN| |ZONA RURAL|3530300|Mirassol|SP|15130000|1058|BRASIL| |"),
                            QStringLiteral("X26|0| | | |10350.500|11000.250|"),
                            QStringLiteral("Z| |Desconto: R$ 50,00. FUNRURAL 1,50%: R$ 30,00. Adiantamento: R$ 500,00. NF "
                                           "Produtor: 1234/1, 1235/1. Abate 10/12.Isento conforme art. 5 Total NFP.: 1.950,00; "
                                           "Desdobramento da(s) NPR(s).: Vlr.: 1.000,00 Venc.: 09/01/2027; Vlr.: 950,00 Venc.: "
                                           "08/02/2027;|")}));
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ARQUIVO_TEXTO_NFE_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 3301"))
                  .toInt(),
              1);
}

// Payment kinds of the settlement: no payment at all is 2, payments on the issue day 0; without payment forms the instalments of the
// invoice's condition count. An entry invoice that is not a settlement's is no document of this type.
TEST_F(FaturamentoTextoNFeTest, SettlementPaymentKinds)
{
    const auto indPag = [&] {
        const ResultadoGeracaoNFe r = gera({3301}, "FE");
        const QStringList b = registros(r, {"B"});
        return b.isEmpty() ? QString() : camposB(b[0]).value(1);
    };
    exec("DELETE FROM KORVA_PEC.ACERTO_FORMA_PAGAMENTO");
    EXPECT_EQ(indPag(), QStringLiteral("2"));
    exec("INSERT INTO KORVA_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, DESCRICAO) VALUES (5, 'A VISTA')");
    exec("INSERT INTO KORVA_VEN.PARCELA_CONDICAO (ID_PARCELA_CONDICAO, SEQUENCIAL_CONDICAO_PAGAMENTO, QUANTIDADE_DIAS) VALUES (1, 5, 0)");
    exec("UPDATE KORVA_MAT.NOTA_ENTRADA SET SEQUENCIAL_CONDICAO_PAGAMENTO = 5 WHERE SEQUENCIAL_NOTA_ENTRADA = 3301");
    EXPECT_EQ(indPag(), QStringLiteral("0"));
    conn().execute(QString::fromUtf8("UPDATE KORVA_FIN.TITULO_PAGAR SET DATA_VENCIMENTO = :D0 WHERE SEQUENCIAL_TITULO_PAGAR = 501"),
                   db::Params {{QStringLiteral("D0"), QDate(2026, 12, 10).startOfDay()}});
    exec("INSERT INTO KORVA_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO, SEQUENCIAL_TITULO_PAGAR) VALUES (40, 501)");
    exec("INSERT INTO KORVA_VEN.PARCELA_CONDICAO (ID_PARCELA_CONDICAO, SEQUENCIAL_CONDICAO_PAGAMENTO, QUANTIDADE_DIAS) VALUES (2, 5, 30)");
    EXPECT_EQ(indPag(), QStringLiteral("0")) << "the settlement's forms before the condition's instalments";

    exec("DELETE FROM KORVA_PEC.ACERTO_NOTA_FISCAL");
    const ResultadoGeracaoNFe r = gera({3301}, "FE");
    EXPECT_TRUE(r.gerados.empty());
    ASSERT_EQ(r.naoGeradas.size(), 1u);
    EXPECT_EQ(r.naoGeradas[0][1], QStringLiteral("Nota: 000006401"));
}

// A public body's invoice says the ICMS given up first; a category that charges ICMS on the freight leaves the taxation rows out; the
// observation stops at 4,344 characters.
TEST_F(FaturamentoTextoNFeTest, PublicBodyFreightIcmsCategoryAndTheObservationsLimit)
{
    exec("UPDATE KORVA_FIN.CLIENTE SET ORGAO_PUBLICO = 1 WHERE CODIGO_CLIENTE = 920");
    exec("UPDATE KORVA_MAT.ITEM_NOTA_SAIDA SET VALOR_ICMS_DESONERADO = 1234.565 WHERE SEQUENCIAL_ITEM_SAIDA = 9011");
    exec("UPDATE KORVA_VEN.CATEGORIA_PEDIDO SET COBRA_ICMS_FRETE = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 7");
    db::Connection &c = conn();
    c.execute(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1"));
    c.execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 901)"));
    std::map<qint64, QString> obs = ObservacoesDocumentosNFe(c, QStringLiteral("F"));
    EXPECT_EQ(obs[901], QStringLiteral("VALOR DO ICMS DESCONTADO R$ 1.234,57 ICMS diferidoconforme RICMS/PR "));

    // Five observations of the field's full 1,000 characters for the customer's region, in the order of their text.
    c.execute(QStringLiteral("UPDATE KORVA_VEN.ITEM_GRUPO_ICMS SET OBSERVACAO = :O WHERE ID_ITEM_GRUPO_ICMS = 1"),
              db::Params {{QStringLiteral("O"), QString(1000, QLatin1Char('x'))}});
    for (int id = 13; id <= 16; ++id)
        c.execute(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_GRUPO_ICMS (ID_ITEM_GRUPO_ICMS, SEQUENCIAL_GRUPO_ICMS, DESTINO, "
                                 "CODIGO_SITUACAO_TRIBUTARIA, OBSERVACAO) VALUES (:I, 5, '4', '000', :O)"),
                  db::Params {{QStringLiteral("I"), id}, {QStringLiteral("O"), QString(1000, QLatin1Char(char('a' + id - 13)))}});
    obs = ObservacoesDocumentosNFe(c, QStringLiteral("F"));
    EXPECT_EQ(obs[901].size(), 4344);
    EXPECT_TRUE(obs[901].startsWith(QStringLiteral("VALOR DO ICMS DESCONTADO R$ 1.234,57 aaa")));
    // The types without observation rows.
    EXPECT_TRUE(ObservacoesDocumentosNFe(c, QStringLiteral("ES")).empty());
}

} // namespace
} // namespace korva::fiscal_services
