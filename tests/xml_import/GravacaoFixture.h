#pragma once

#include "entry_invoice/core/ComandosNota.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "tests/xml_import/ImportacaoFixture.h"
#include "xml_import/core/ImportacaoXml.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <vector>

namespace korva::test {

// One row of the mapping grid of material 1001 (warehouse 10, unit UN, supplier unit "cx" at factor 1), with
// the supplier's and the plant's CFOP.
inline void linhaGradeGravacao(xml_import::ImportacaoXml &m, double qtd, double valor, const QString &cfopDe, const QString &cfopPara)
{
    auto &t = m.RxMemoryData;
    t.Append();
    const auto f = [&](const char *c, const QVariant &v) { t.FieldByName(QString::fromLatin1(c)).SetValue(v); };
    f("ProdutoDe", QStringLiteral("CX-10"));
    f("ProdutoPara", QStringLiteral("1001"));
    f("DescricaoProdutoPara", QStringLiteral("CAIXA 10KG"));
    f("ProdutoQtde", qtd);
    f("QuantidadeConvertida", qtd);
    f("ProdutoValor", valor);
    f("ProdutoValorLiquido", valor);
    f("UnidadeMedida", QStringLiteral("cx"));
    f("FatorConversao", 1);
    f("UnidadeMaterial", QStringLiteral("UN"));
    f("UnidadeEstoque", QStringLiteral("UN"));
    f("CodigoAlmoxarifado", 10);
    f("AplicacaoDireta", 0);
    f("CfopDe", cfopDe);
    f("CfopPara", cfopPara);
    f("IcmsDe", QStringLiteral("00"));
    f("IcmsPara", QStringLiteral("000"));
    f("IpiDe", QStringLiteral("53"));
    f("IpiPara", QStringLiteral("03"));
    f("CofinsDe", QStringLiteral("01"));
    f("CofinsPara", QStringLiteral("50"));
    t.Post();
}

// The registers of the save besides the company and the issuer: the issuer's entity active, category 7
// "COMPRAS", warehouse 10 holding material 1001 (unit UN), the configuration row and the state SC.
inline void cadastraGravacao(db::Connection &c)
{
    c.execute(QStringLiteral("UPDATE KORVA_VEN.ENTIDADE SET ATIVA = 1 WHERE ID_ENTIDADE = 50"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) VALUES (7, 'COMPRAS', 1)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (10, 'CENTRAL', 1)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('UN', 'UN')"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, SITUACAO, CODIGO_ALMOXARIFADO) "
                             "VALUES (1, '1001', 'CAIXA 10KG', 'UN', 'D', 10)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL) VALUES (10, '1001')"));
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt() == 0)
        c.execute(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (ATIVA_LOG_AUDITORIA) VALUES (0)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.ESTADO (UF, NOME, CODIGO_ORGAO_SEFAZ, FUSO_HORARIO) VALUES ('SC', 'SANTA CATARINA', 42, '-03:00')"));
}

// The registers a save of the fixture NF-e "nfe_tres_itens.xml" (number 4567, issuer supplier 701) needs, and
// the model loaded from it with the grid the mapping would leave: material 1001 in two rows, 10 x 100.00
// (CFOP 1102) and 5 x 60.00 (CFOP 1101), a total of 160.00 and no titles. Another fixture of the same
// invoice may be loaded instead (`documento`).
inline void preparaGravacao(db::Connection &c, xml_import::ImportacaoXml &m, const char *documento = "nfe_tres_itens.xml",
                            double quantidade1 = 10, double quantidade2 = 5)
{
    cadastraEmpresaEEmitente(c);
    cadastraGravacao(c);
    m.CodigoEmpresa = 1;
    m.UfEmpresa = QStringLiteral("SC");
    m.nEspecie = QStringLiteral("NFE");
    m.nChaveAcesso = QStringLiteral("41260311444777000161550010000045671000045670");
    m.SetXML(documentoImportacao(documento));
    m.ExecutaWS(m.nEspecie);
    {
        core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
        m.CarregaDadosNotaFiscal();
    }
    m.RxMemoryData.EmptyTable();
    m.RxMTitulos.EmptyTable();
    m.ValorTotal = QStringLiteral("160.00");
    m.nValotTotalNF = 160.00;
    // Filled as the grid build fills it: the field checks of the window wait.
    const bool montando = m.montandoGrade;
    m.montandoGrade = true;
    linhaGradeGravacao(m, quantidade1, 100.00, QStringLiteral("5102"), QStringLiteral("1102"));
    linhaGradeGravacao(m, quantidade2, 60.00, QStringLiteral("5101"), QStringLiteral("1101"));
    m.montandoGrade = montando;
}

// A query's rows as texts; numbers with decimals as 280 or 30.5, whatever type and places the backend gives.
inline std::vector<QStringList> linhasConsulta(db::Connection &c, const QString &sql)
{
    std::vector<QStringList> r;
    const db::ResultSet q = c.query(sql);
    for (int i = 0; i < q.rowCount(); ++i) {
        QStringList l;
        for (int col = 0; col < q.columnCount(); ++col) {
            const QVariant v = q.value(i, col);
            bool numero = false;
            const double d = v.toString().toDouble(&numero);
            l << (v.typeId() == QMetaType::Double || (numero && v.toString().contains(QLatin1Char('.'))) ? QString::number(d, 'g', 15) : v.toString());
        }
        r.push_back(l);
    }
    return r;
}

// Runs a save with a failure injected at its statement 0, 1, 2, ... until one runs past its last statement
// (that one commits and ends the runs); `confere` gets the error of each failed run. `grava` runs the save
// with the hook it is given and returns its error. Returns the statement count of the whole save.
inline int falhaEmCadaComando(const std::function<QString(const entry_invoice::GanchoComando &gancho)> &grava,
                              const std::function<void(const QString &erro)> &confere)
{
    for (int falha = 0;; ++falha) {
        SCOPED_TRACE(falha);
        core::DialogScript d;
        bool atingida = false;
        const QString erro = grava([&](int i, const QString &) {
            if (i == falha) {
                atingida = true;
                throw core::Error(QStringLiteral("falha injetada"));
            }
        });
        if (!atingida)
            return falha;
        confere(erro);
    }
}

} // namespace korva::test
