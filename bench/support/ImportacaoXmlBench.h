#pragma once

// The database and the documents of the supplier-XML import benchmarks: per document size a supplier (entity
// and supplier of their own CNPJ) whose memory holds exactly the document's products, each product a material
// of warehouse 10 with a stock row, its supplier code and a CX conversion of 5; the category 7 "COMPRAS" with
// its CFOP, ICMS, IPI and PIS/COFINS mappings; company 1 "FRIGORIFICO".

#include "globals/U_Strings.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <initializer_list>

namespace korva::bench::importacao {

inline QString cnpj(int itens)
{
    return QStringLiteral("%1").arg(itens, 14, 10, QLatin1Char('0'));
}

inline QString codigoProduto(int itens, int i)
{
    return QStringLiteral("P%1-%2").arg(itens).arg(i, 5, 10, QLatin1Char('0'));
}

inline QString codigoMaterial(int itens, int i)
{
    return QString::number(itens * 10 + i);
}

inline int fornecedor(int itens)
{
    return 9000 + itens;
}

// The supplier of a document of `itens` items, its materials and their mappings, in one transaction.
inline void preencheFornecedor(db::Connection &c, int itens)
{
    db::Transaction t(c);
    const int f = fornecedor(itens);
    const db::Params fp{{QStringLiteral("F"), QVariant(f)}, {QStringLiteral("C"), QVariant(cnpj(itens))}};
    c.execute(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, UF, ATIVA) VALUES (:F, :F, 'FORNECEDOR', :C, 'PR', 1)"), fp);
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE) VALUES (:F, 'FORNECEDOR', :C, 'PR', :F)"), fp);
    for (int i = 0; i < itens; ++i) {
        const QString material = codigoMaterial(itens, i);
        const db::Params p{{QStringLiteral("S"), QVariant(itens * 10 + i)},
                           {QStringLiteral("M"), QVariant(material)},
                           {QStringLiteral("N"), QVariant(QStringLiteral("MATERIAL ") + material)},
                           {QStringLiteral("F"), QVariant(f)},
                           {QStringLiteral("P"), QVariant(codigoProduto(itens, i))}};
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, SITUACAO, "
                                 "ID_CLASSIFICACAO_FISCAL, CODIGO_ALMOXARIFADO) VALUES (:S, :M, :N, 'KG', 'D', 3, 10)"),
                  p);
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL, CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR) VALUES (:M, :F, :P)"), p);
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES (:M, 'CX', 5)"), p);
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL) VALUES (10, :M)"), p);
    }
    t.commit();
}

// The company (in `ufEmpresa`), the category with its mappings, the units and the suppliers of `tamanhos`.
inline void preenche(db::Connection &c, const QString &ufEmpresa, std::initializer_list<int> tamanhos)
{
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (1, 'FRIGORIFICO', '11222333000181', :UF)"),
              {{QStringLiteral("UF"), ufEmpresa}});
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) VALUES (7, 'COMPRAS', 1)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (10, 'CENTRAL', 1)"));
    for (const char *u : {"KG", "CX"})
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES (:U, :U)"), {{QStringLiteral("U"), QString::fromLatin1(u)}});
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.DEPARA_NATUREZA_OPERACAO VALUES (1, 7, '5101', '1101')"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA VALUES (1, 7, '000', '000')"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI VALUES (1, 7, '050', '050')"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.DEPARA_ST_PIS_COFINS VALUES (1, 7, '01', '50')"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO, ALIQ_PIS_NAO_CUMULATIVO, "
                             "ALIQ_COFINS_NAO_CUMULATIVO) VALUES ('50', 'CREDITO', 'E', 1.65, 7.6)"));
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt() == 0)
        c.execute(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (ATIVA_LOG_AUDITORIA) VALUES (0)"));
    for (int n : tamanhos)
        preencheFornecedor(c, n);
    QSqlQuery(c.qtDatabase()).exec(QStringLiteral("ANALYZE"));
}

// The access key of the benchmark documents' number `numero`, with its check digit.
inline QString chave(int numero = 4567)
{
    const QString semDigito = QStringLiteral("4126031144477700016155001%1").arg(numero, 18, 10, QLatin1Char('0'));
    return semDigito + globals::DigitoModulo11(semDigito, 9, false);
}

// A processed NF-e of layout `versao` ("4.00" or "3.10", whose elements these are alike) of `itens` items of
// the supplier of that size, its number `numero` (the database keeps one live invoice of a supplier's number)
// and its access key ending in it; each item with a discount, ICMS, IPI, PIS
// without a base (the mapped situation's default rate applies on the net value) and COFINS.
inline QByteArray documento(int itens, int numero = 4567, const QByteArray &versao = QByteArrayLiteral("4.00"))
{
    QByteArray dets;
    for (int i = 0; i < itens; ++i)
        dets += QStringLiteral(
                    "<det nItem=\"%1\"><prod><cProd>%2</cProd><cEAN>SEM GTIN</cEAN><xProd>PRODUTO %1</xProd><NCM>39232190</NCM><CFOP>5101</CFOP>"
                    "<uCom>CX</uCom><qCom>10.0000</qCom><vUnCom>4.5000000000</vUnCom><vProd>45.00</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>CX</uTrib>"
                    "<qTrib>10.0000</qTrib><vUnTrib>4.5000000000</vUnTrib><vDesc>1.00</vDesc><indTot>1</indTot></prod><imposto>"
                    "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>45.00</vBC><pICMS>12.00</pICMS><vICMS>5.40</vICMS></ICMS00></ICMS>"
                    "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>45.00</vBC><pIPI>5.0000</pIPI><vIPI>2.25</vIPI></IPITrib></IPI>"
                    "<PIS><PISAliq><CST>01</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISAliq></PIS>"
                    "<COFINS><COFINSAliq><CST>01</CST><vBC>45.00</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>3.42</vCOFINS></COFINSAliq></COFINS>"
                    "</imposto></det>")
                    .arg(i + 1)
                    .arg(codigoProduto(itens, i))
                    .toUtf8();
    const QString chave = importacao::chave(numero);
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"") + versao
           + QByteArrayLiteral("\"><NFe><infNFe versao=\"") + versao + QByteArrayLiteral("\" Id=\"NFe") + chave.toUtf8()
           + QByteArrayLiteral("\"><ide><nNF>") + QByteArray::number(numero) + QByteArrayLiteral("</nNF><serie>1</serie><mod>55</mod><dhEmi>2026-03-05T08:15:00-03:00</dhEmi></ide><emit><CNPJ>")
           + cnpj(itens).toUtf8() + QByteArrayLiteral("</CNPJ><enderEmit><UF>PR</UF></enderEmit></emit><dest><CNPJ>11222333000181</CNPJ></dest>") + dets
           + QByteArrayLiteral("<transp><modFrete>0</modFrete></transp></infNFe></NFe></nfeProc>");
}

} // namespace korva::bench::importacao
