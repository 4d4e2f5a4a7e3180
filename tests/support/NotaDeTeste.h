/*
 * Turns plain string fields into invoice XML, so a test sets just the values it cares about. A
 * builder function fills the struct, the test may still change fields, and xml() joins fragments
 * made from them without altering the object. xml() sums and cross-checks nothing: items, totals
 * and access key agree only if whoever fills them keeps them in step. Text goes into the markup as
 * given, so it must already be valid XML content.
 */
#pragma once

// NF-e and NFC-e documents of the tests' own, processed (nfeProc with its protocol) or not, with items whose codes,
// quantities and values the tests know.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace korva::test {

// The brace lists that build items rely on this field order: as the fields are all QString, two
// swapped values would still compile and land in the wrong elements. Numbers are written as they
// stand, with a decimal point.
struct ItemDeTeste
{
    QString cProd, xProd, NCM, CFOP, uCom, qCom, vUnCom, vProd;
    QString infAdProd = {};
};

// The defaults describe an authorised model 55 document, but vProd and vNF start empty and would
// be written as empty elements, so a test has to fill them.
struct NotaDeTeste
{
    // The key repeats other values by position: 35, 2601, the issuer's CNPJ 12345678000190, model
    // 55, series 001, number 000001234, tpEmis 1, cNF 00001234 and check digit 6. Changing mod,
    // serie, nNF or tpEmis does not change it, so a test that needs them to agree must set a
    // matching key too.
    QString chave = QStringLiteral("35260112345678000190550010000012341000012346");
    QString mod = QStringLiteral("55");
    QString nNF = QStringLiteral("1234");
    QString serie = QStringLiteral("1");
    QString tpAmb = QStringLiteral("1");
    QString tpEmis = QStringLiteral("1");
    QString natOp = QStringLiteral("VENDA DE PRODUCAO DO ESTABELECIMENTO");
    QString emitNome = QStringLiteral("FRIGORIFICO BOM BOI LTDA");
    QString destNome = QStringLiteral("MERCADO CENTRAL DE CARNES SA");
    QString destDocumento = QStringLiteral("98765432000110"); // empty: no recipient
    std::vector<ItemDeTeste> itens;
    QString vProd, vFrete = QStringLiteral("0.00"), vNF, vBC = QStringLiteral("0.00"), vICMS = QStringLiteral("0.00"),
                   vTotTrib = QStringLiteral("0.00");
    QStringList duplicatas; // "nDup|dVenc|vDup"
    QString infCpl;
    bool protocolo = true;
    QString nProt = QStringLiteral("135260000012345");
    // dhCont decides for both: while it is empty, xJust is not written. Neither touches tpEmis,
    // which the test sets itself.
    QString dhCont, xJust;
    // NFC-e
    QString qrCode, urlChave;
    QStringList pagamentos; // "tPag|vPag"
    QString vTroco;

    // `n` items P0001.. of 1.0000 x i kg at 12,50: item i is worth 12,50 x i.
    static std::vector<ItemDeTeste> itensNumerados(int n)
    {
        std::vector<ItemDeTeste> out;
        // The index drives code, description, quantity and value together: i = 3 gives P0003,
        // 3.0000 and 37.50. The padding is a minimum width, so 10000 becomes P10000. With n zero
        // or negative the list is empty.
        for (int i = 1; i <= n; ++i)
            out.push_back({QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("CORTE BOVINO RESFRIADO LOTE %1").arg(i),
                           QStringLiteral("02013000"), QStringLiteral("5101"), QStringLiteral("KG"), QStringLiteral("%1.0000").arg(i),
                           QStringLiteral("12.5000"), QStringLiteral("%1").arg(12.5 * i, 0, 'f', 2)});
        return out;
    }

    // Optional blocks are prepared first as strings that stay empty when unused, then joined in
    // the order the NF-e layout fixes: ide, emit, dest, det, total, transp, cobr, pag, infAdic.
    QByteArray xml() const
    {
        QString det;
        int n = 0;
        for (const ItemDeTeste &it : itens) {
            ++n;
            // An arg call fills the lowest-numbered markers still left, so the item number must go
            // in first to take %1. The eight strings then fill %2 to %9 in one call, which keeps a
            // percent sign in a product name from being read as a marker.
            det += QStringLiteral("<det nItem=\"%1\"><prod><cProd>%2</cProd><cEAN>SEM GTIN</cEAN><xProd>%3</xProd><NCM>%4</NCM><CFOP>%5</CFOP>"
                                  "<uCom>%6</uCom><qCom>%7</qCom><vUnCom>%8</vUnCom><vProd>%9</vProd>")
                       .arg(n)
                       .arg(it.cProd, it.xProd, it.NCM, it.CFOP, it.uCom, it.qCom, it.vUnCom, it.vProd) +
                   QStringLiteral("<cEANTrib>SEM GTIN</cEANTrib><uTrib>%1</uTrib><qTrib>%2</qTrib><vUnTrib>%3</vUnTrib><indTot>1</indTot></prod>"
                                  "<imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>%4</vBC><pICMS>12.00</pICMS>"
                                  "<vICMS>0.00</vICMS></ICMS00></ICMS></imposto>")
                       .arg(it.uCom, it.qCom, it.vUnCom, it.vProd) +
                   (it.infAdProd.isEmpty() ? QString() : QStringLiteral("<infAdProd>%1</infAdProd>").arg(it.infAdProd)) + QStringLiteral("</det>");
        }
        QString dest;
        // The length picks the element: 11 characters give CPF, any other length CNPJ, as with the
        // 14 of the default.
        if (!destDocumento.isEmpty())
            dest = QStringLiteral("<dest><%1>%2</%1><xNome>%3</xNome><enderDest><xLgr>AVENIDA DOS ABATEDOUROS</xLgr><nro>900</nro>"
                                  "<xBairro>DISTRITO INDUSTRIAL</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF>"
                                  "<CEP>01310100</CEP></enderDest><indIEDest>1</indIEDest><IE>111222333444</IE></dest>")
                       .arg(destDocumento.size() == 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ"), destDocumento, destNome);
        QString cobr;
        if (!duplicatas.isEmpty()) {
            // vNF serves as both vOrig and vLiq, while nFat is fixed and does not follow nNF.
            cobr = QStringLiteral("<cobr><fat><nFat>1234</nFat><vOrig>%1</vOrig><vDesc>0.00</vDesc><vLiq>%1</vLiq></fat>").arg(vNF);
            for (const QString &d : duplicatas) {
                // An entry needs both bars, as p[2] must exist: 001|2026-02-15|803.97 gives nDup
                // 001, dVenc 2026-02-15 and vDup 803.97.
                const QStringList p = d.split(QLatin1Char('|'));
                cobr += QStringLiteral("<dup><nDup>%1</nDup><dVenc>%2</dVenc><vDup>%3</vDup></dup>").arg(p[0], p[1], p[2]);
            }
            cobr += QStringLiteral("</cobr>");
        }
        QString pag = QStringLiteral("<pag>");
        // Without payments, one entry is made from the total and split like the others: vNF
        // 1607.95 gives 15|1607.95, so tPag 15 and vPag 1607.95.
        for (const QString &d : pagamentos.isEmpty() ? QStringList{QStringLiteral("15|") + vNF} : pagamentos) {
            const QStringList p = d.split(QLatin1Char('|'));
            pag += QStringLiteral("<detPag><tPag>%1</tPag><vPag>%2</vPag></detPag>").arg(p[0], p[1]);
        }
        if (!vTroco.isEmpty())
            pag += QStringLiteral("<vTroco>%1</vTroco>").arg(vTroco);
        pag += QStringLiteral("</pag>");
        QString contingencia;
        if (!dhCont.isEmpty())
            contingencia = QStringLiteral("<dhCont>%1</dhCont><xJust>%2</xJust>").arg(dhCont, xJust);
        const QString ns = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
        // cDV is the last character of the key, 6 for the default, whereas cUF, cNF and the dates
        // are fixed and do not follow a changed key.
        QString nfe =
            QStringLiteral("<NFe xmlns=\"%1\"><infNFe versao=\"4.00\" Id=\"NFe%2\"><ide><cUF>35</cUF><cNF>00001234</cNF><natOp>%3</natOp>"
                           "<mod>%4</mod><serie>%5</serie><nNF>%6</nNF><dhEmi>2026-01-15T10:30:00-03:00</dhEmi>"
                           "<dhSaiEnt>2026-01-15T11:00:00-03:00</dhSaiEnt><tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG>"
                           "<tpImp>1</tpImp><tpEmis>%7</tpEmis><cDV>%8</cDV><tpAmb>%9</tpAmb>")
                .arg(ns, chave, natOp, mod, serie, nNF, tpEmis, chave.right(1), tpAmb) +
            QStringLiteral("<finNFe>1</finNFe><indFinal>0</indFinal><indPres>1</indPres><procEmi>0</procEmi><verProc>1.0</verProc>%1</ide>"
                           "<emit><CNPJ>12345678000190</CNPJ><xNome>%2</xNome><xFant>BOM BOI</xFant><enderEmit><xLgr>RODOVIA SP 330</xLgr>"
                           "<nro>KM 12</nro><xBairro>ZONA RURAL</xBairro><cMun>3509502</cMun><xMun>CAMPINAS</xMun><UF>SP</UF><CEP>13000000</CEP>"
                           "<fone>1932223344</fone></enderEmit><IE>123456789012</IE><CRT>3</CRT></emit>%3")
                .arg(contingencia, emitNome, dest) +
            det +
            QStringLiteral("<total><ICMSTot><vBC>%1</vBC><vICMS>%2</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP><vBCST>0.00</vBCST>"
                           "<vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>%3</vProd><vFrete>%4</vFrete>"
                           "<vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol>"
                           "<vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>%5</vNF><vTotTrib>%6</vTotTrib></ICMSTot></total>")
                .arg(vBC, vICMS, vProd, vFrete, vNF, vTotTrib) +
            QStringLiteral("<transp><modFrete>0</modFrete><transporta><CNPJ>11222333000144</CNPJ><xNome>TRANSPORTES FRIOS DO SUL LTDA</xNome>"
                           "<IE>987654321</IE><xEnder>RUA DO PORTO 10</xEnder><xMun>SANTOS</xMun><UF>SP</UF></transporta>"
                           "<veicTransp><placa>ABC1D23</placa><UF>SP</UF></veicTransp>"
                           "<vol><qVol>10</qVol><esp>CAIXA</esp><marca>BOM BOI</marca><pesoL>400.000</pesoL><pesoB>420.500</pesoB></vol>"
                           "<vol><qVol>2</qVol><esp>CAIXA</esp><pesoL>50.000</pesoL><pesoB>52.000</pesoB></vol></transp>") +
            cobr + pag;
        if (!infCpl.isEmpty())
            nfe += QStringLiteral("<infAdic><infCpl>%1</infCpl></infAdic>").arg(infCpl);
        nfe += QStringLiteral("</infNFe>");
        // infNFeSupl is a sibling of infNFe, so it comes after that closing tag. CDATA lets a raw
        // & stand in the QR code text; urlChave has no such cover, and is left out when qrCode is
        // empty.
        if (!qrCode.isEmpty())
            nfe += QStringLiteral("<infNFeSupl><qrCode><![CDATA[%1]]></qrCode><urlChave>%2</urlChave></infNFeSupl>").arg(qrCode, urlChave);
        nfe += QStringLiteral("</NFe>");
        if (!protocolo)
            return nfe.toUtf8();
        // Key and environment come from the same fields as the inner document, so the protocol
        // matches it. The bare NFe returned above carries no XML declaration.
        return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"%1\" versao=\"4.00\">").arg(ns) + nfe +
                QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>%1</tpAmb><verAplic>SP_NFE_PL009</verAplic><chNFe>%2</chNFe>"
                               "<dhRecbto>2026-01-15T10:31:05-03:00</dhRecbto><nProt>%3</nProt><digVal>abc=</digVal><cStat>100</cStat>"
                               "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>")
                    .arg(tpAmb, chave, nProt))
            .toUtf8();
    }
};

// The three cuts of the DANFE tests: 12,5 kg x 59,90 = 748,75; 8 kg x 39,90 = 319,20; 20 kg x 24,50 = 490,00;
// products 1.557,95, freight 50,00, total 1.607,95, ICMS 12 % of the products 186,95; two instalments.
inline NotaDeTeste notaDeTresItens()
{
    NotaDeTeste n;
    n.itens = {{QStringLiteral("1001"), QStringLiteral("PICANHA BOVINA RESFRIADA"), QStringLiteral("02013000"), QStringLiteral("5101"),
                QStringLiteral("KG"), QStringLiteral("12.5000"), QStringLiteral("59.9000"), QStringLiteral("748.75")},
               {QStringLiteral("1002"), QStringLiteral("FRALDINHA BOVINA RESFRIADA"), QStringLiteral("02013000"), QStringLiteral("5101"),
                QStringLiteral("KG"), QStringLiteral("8.0000"), QStringLiteral("39.9000"), QStringLiteral("319.20")},
               {QStringLiteral("1003"), QStringLiteral("COSTELA BOVINA CONGELADA"), QStringLiteral("02022090"), QStringLiteral("5101"),
                QStringLiteral("KG"), QStringLiteral("20.0000"), QStringLiteral("24.5000"), QStringLiteral("490.00")}};
    // These totals are literals, so a change to an item must be carried into them by hand. The tax
    // is 1557.95 x 0.12 = 186.954, rounded to 186.95.
    n.vProd = QStringLiteral("1557.95");
    n.vFrete = QStringLiteral("50.00");
    n.vNF = QStringLiteral("1607.95");
    n.vBC = QStringLiteral("1557.95");
    n.vICMS = QStringLiteral("186.95");
    // Half of 1607.95 is 803.975, so the second instalment takes the odd cent and the two add up
    // to vNF.
    n.duplicatas = {QStringLiteral("001|2026-02-15|803.97"), QStringLiteral("002|2026-03-15|803.98")};
    n.infCpl = QStringLiteral("Pedido 4471. Produto inspecionado SIF 1234.");
    return n;
}

// `n` numbered items (P0001..): products 12,50 x n (n + 1) / 2, with one instalment.
inline NotaDeTeste notaNumerada(int n)
{
    NotaDeTeste nota;
    nota.itens = NotaDeTeste::itensNumerados(n);
    // Closed form of the item values: n = 3 gives 12.50 + 25.00 + 37.50 = 75.00. Freight keeps its
    // 0.00, which is why the same text serves as vProd and vNF.
    const QString total = QString::number(12.5 * n * (n + 1) / 2, 'f', 2);
    nota.vProd = total;
    nota.vNF = total;
    nota.duplicatas = {QStringLiteral("001|2026-02-15|") + total};
    return nota;
}

} // namespace korva::test
