#pragma once

#include "entry_invoice/core/ItemEntrada.h"
#include "platform/core/Messages.h"
#include "platform/db/ResultSet.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace korva::test {

// One company in Brazil (country key 1058, code 55, so the checks of a Brazilian invoice run), a purchase
// category that moves stock, three materials stocked in one warehouse, the nature 1102 inside the state,
// the ICMS CSTs 000 (taxed), 010 (taxed with ST) and 040 (exempt), the IPI CSTs 50 (taxed) and 03 (entry
// not taxed, what an item without IPI carries), the PIS/COFINS CST 50 (taxed), and invoice 1 without items.
class ItensNotaTest : public BancoNotaEntradaTest
{
protected:
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        const char *sqls[] = {
            "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF, ID_PAIS) VALUES (1, 'Frigorífico Serra Azul', 'SC', 1058)",
            "INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, ESTOQUE, CREDITA_ICMS, CREDITA_IPI) "
            "VALUES (1, 'COMPRA', 1, 1, 1, 1)",
            "INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('UN', 'UNIDADE')",
            "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES (1, '101', 'Sal grosso', 'UN')",
            "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES (2, '102', 'Embalagem a vácuo', 'UN')",
            "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES (3, '103', 'Faca de desossa', 'UN')",
            "INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (1, 'CENTRAL', 1)",
            "INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE, ATIVO) VALUES ('101', 1, 0, 1)",
            "INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE, ATIVO) VALUES ('102', 1, 0, 1)",
            "INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE, ATIVO) VALUES ('103', 1, 0, 1)",
            "INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO) "
            "VALUES (1102, '1102', 'Compra para comercialização', 'DE', 'E')",
            "INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA) "
            "VALUES ('000', 'Tributada integralmente', 1, 0)",
            "INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA) "
            "VALUES ('010', 'Tributada com ST', 1, 1)",
            "INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA) "
            "VALUES ('040', 'Isenta', 2, 0)",
            "INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO) VALUES ('50', 'Saída tributada', 'E', 1)",
            "INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO) "
            "VALUES ('03', 'Entrada não tributada', 'E', 3)",
            "INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO) "
            "VALUES ('50', 'Com direito a crédito', 'E', 1)",
            "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, NOTA_ENTRADA, "
            "SERIE, ORIGEM, SITUACAO, TOTAL_PRODUTOS, VALOR_SERVICO, DESCONTOS, DESPESAS_ACESSORIAS, VALOR_TOTAL) "
            "VALUES (1, 1, 701, 1, 1001, '1', 'M', 'A', 0, 0, 0, 0, 0)",
        };
        for (const char *sql : sqls)
            exec(QString::fromUtf8(sql));
    }

    entry_invoice::NotaItens nota() { return entry_invoice::LeNotaItens(conn(), 1); }
    entry_invoice::CategoriaItens categoria() { return entry_invoice::LeCategoriaItens(conn(), 1); }

    // A new item of invoice 1 (the rules' defaults) with the values the item window would have computed:
    // `quantidade` units of `unitario`, ICMS CST and rate, IPI rate (IPI CST 03 without IPI when 0), ST base and rate
    // (none when 0), PIS 1.65 % and COFINS 7.6 % on the goods value. Totals are worked out here, by hand.
    struct Valores
    {
        const char *material;
        double quantidade;
        double unitario;
        const char *cstIcms;
        double aliquotaIcms;
        double aliquotaIpi = 0;
        double baseSt = 0;
        double aliquotaSt = 0;
        double valorSt = 0;
        double valorIcms = 0;
        double valorIpi = 0;
        double valorPis = 0;
        double valorCofins = 0;
    };
    entry_invoice::Registro novoItem(const Valores &v)
    {
        entry_invoice::Registro r = entry_invoice::NovoItem(conn(), nota(), categoria(), ctx);
        preenche(r, v);
        return r;
    }
    static void preenche(entry_invoice::Registro &r, const Valores &v)
    {
        const double mercadoria = v.quantidade * v.unitario;
        const auto put = [&](const char *c, const QVariant &x) { r.insert(QString::fromLatin1(c), x); };
        put("CODIGO_MATERIAL", QString::fromLatin1(v.material));
        put("CODIGO_ALMOXARIFADO", 1);
        put("UNIDADE_ENTRADA", QStringLiteral("UN"));
        put("QUANTIDADE_CONVERSAO", v.quantidade);
        put("QUANTIDADE_UND", v.quantidade);
        put("VALOR_UNITARIO_ITEM", v.unitario);
        put("VALOR_MERCADORIA", mercadoria);
        put("VALOR_UNITARIO", v.unitario);
        put("CODIGO_NATUREZA_OPERACAO", QStringLiteral("1102"));
        put("CODIGO_SITUACAO_TRIBUTARIA", QString::fromLatin1(v.cstIcms));
        put("ICMS", v.aliquotaIcms);
        put("BASE_CALCULO_ICMS", mercadoria);
        put("VALOR_ICMS_NFE", v.valorIcms);
        put("SITUACAO_TRIBUTARIA_IPI", v.aliquotaIpi > 0 ? QStringLiteral("50") : QStringLiteral("03"));
        put("IPI", v.aliquotaIpi);
        put("BASE_CALCULO_IPI", v.aliquotaIpi > 0 ? mercadoria : 0.0);
        put("VALOR_IPI", v.valorIpi);
        put("VALOR_IPI_NFE", v.valorIpi);
        put("BASE_CALCULO_ICMS_ST", v.baseSt);
        put("ALIQUOTA_ICMS_ST", v.aliquotaSt);
        put("VALOR_ICMS_ST", v.valorSt);
        put("SITUACAO_TRIBUTARIA_PIS", QStringLiteral("50"));
        put("ALIQUOTA_PERCENTUAL_PIS", 1.65);
        put("ALIQUOTA_PERCENTUAL_COFINS", 7.6);
        put("BASE_CALCULO_PIS", mercadoria);
        put("VALOR_PIS_NFE", v.valorPis);
        put("VALOR_COFINS_NFE", v.valorCofins);
        put("VALOR_TOTAL", mercadoria + v.valorIpi + v.valorSt);
    }
    // Saves one item (insert or change) through the rules, with no dialog expected.
    void grava(entry_invoice::Registro item, const entry_invoice::Registro &antigo = {})
    {
        core::DialogScript script([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
        entry_invoice::GravacaoItem g{std::move(item), antigo, antigo.isEmpty()};
        entry_invoice::GravaItem(conn(), g, nota(), categoria(), ctx);
    }
    // The stored item as the rules read it back for a change.
    entry_invoice::Registro itemGravado(double chave)
    {
        const db::ResultSet r = conn().query(QStringLiteral("SELECT * FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :K"),
                                             {{QStringLiteral("K"), chave}});
        entry_invoice::Registro item;
        if (r.isEmpty())
            return item;
        for (int c = 0; c < r.columnCount(); ++c)
            item.insert(r.columns().at(c).name.toUpper(), r.value(0, c));
        return item;
    }
    // Every row an item operation may touch, as text, to compare before and after.
    QString estado()
    {
        QString s;
        for (const char *sql : {"SELECT * FROM KORVA_MAT.NOTA_ENTRADA ORDER BY SEQUENCIAL_NOTA_ENTRADA",
                                "SELECT * FROM KORVA_MAT.ITEM_ENTRADA ORDER BY SEQUENCIAL_ITEM_ENTRADA",
                                "SELECT * FROM KORVA_MAT.TRIBUTACAO_ENTRADA ORDER BY SEQUENCIAL_TRIBUTACAO_ENTRADA",
                                "SELECT * FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA ORDER BY ID_OBJETO_CUSTO_ITEM_ENTRADA",
                                "SELECT * FROM KORVA_MAT.ITEM_ENTRADA_ADICAO ORDER BY ID_ITEM_ENTRADA_ADICAO",
                                "SELECT * FROM KORVA_MAT.ITEM_ENTRADA_BEM ORDER BY ID_ITEM_ENTRADA_BEM",
                                "SELECT * FROM KORVA_FIS.LOCALIZACAO_BEM ORDER BY ID_LOCALIZACAO_BEM",
                                "SELECT * FROM KORVA_FIN.TITULO_PAGAR ORDER BY SEQUENCIAL_TITULO_PAGAR"}) {
            const db::ResultSet r = conn().query(QString::fromLatin1(sql));
            s += QString::fromLatin1(sql) + QLatin1Char('\n');
            for (int i = 0; i < r.rowCount(); ++i) {
                QStringList campos;
                for (int c = 0; c < r.columnCount(); ++c)
                    campos << r.value(i, c).toString();
                s += campos.join(QLatin1Char('|')) + QLatin1Char('\n');
            }
        }
        return s;
    }
    // Runs `operacao` once for each of its statements, making that statement fail, and checks that the
    // invoice is left exactly as before each time; the number of statements. The last run, in which no
    // statement fails, does the whole operation.
    int falhaEmCadaComando(const std::function<void()> &operacao)
    {
        struct Falha : std::runtime_error
        {
            using std::runtime_error::runtime_error;
        };
        const QString antes = estado();
        for (int alvo = 0;; ++alvo) {
            bool falhou = false;
            ctx.gancho = [&](int indice, const QString &) {
                if (indice == alvo) {
                    falhou = true;
                    throw Falha("falha provocada");
                }
            };
            try {
                operacao();
            } catch (const Falha &) {
            }
            ctx.gancho = {};
            if (!falhou)
                return alvo;
            EXPECT_FALSE(conn().inTransaction()) << "statement " << alvo;
            EXPECT_EQ(estado(), antes) << "statement " << alvo;
            if (estado() != antes)
                return alvo;
        }
    }

    entry_invoice::ContextoItemEntrada ctx;
};

} // namespace korva::test
