#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace korva::fiscalprint {

// What the DANFE and the DANFCE print of an NF-e / NFC-e (layout 4.00), read from its processed document
// (nfeProc, with its protocol) or from the signed NFe alone. Values are the XML's texts, unformatted.

struct EnderecoImpresso
{
    QString xLgr, nro, xCpl, xBairro, xMun, UF, CEP, fone;
    // "street, number - complement"
    QString logradouro() const;
};

struct ItemImpresso
{
    QString nItem, cProd, cEAN, xProd, NCM, CFOP, uCom, qCom, vUnCom, vProd, vDesc, infAdProd;
    // The ICMS group: origin and situation ("0" + "00", or the CSOSN "102"), base, rate and value.
    QString orig, CST, vBC, pICMS, vICMS;
    QString vIPI, pIPI;
};

struct DuplicataImpressa
{
    QString nDup, dVenc, vDup;
};

struct PagamentoImpresso
{
    QString tPag, vPag;
};

struct NotaImpressa
{
    QString chave;  // 44 digits, from infNFe/@Id
    QString versao;
    // ide
    QString cUF, natOp, mod, serie, nNF, dhEmi, dhSaiEnt, tpNF, tpAmb, tpEmis, dhCont, xJust;
    // emit
    QString emitDocumento, emitNome, emitFantasia, emitIE, emitIEST, emitIM, emitCRT;
    EnderecoImpresso emitEndereco;
    // dest (the document of a foreign recipient is idEstrangeiro)
    QString destDocumento, destNome, destIE, destEmail;
    EnderecoImpresso destEndereco;
    std::vector<ItemImpresso> itens;
    // ICMSTot
    QString vBC, vICMS, vBCST, vST, vProd, vFrete, vSeg, vDesc, vII, vIPI, vPIS, vCOFINS, vOutro, vNF, vTotTrib,
        vFCPUFDest, vICMSUFDest, vICMSUFRemet;
    // transp
    QString modFrete, transpDocumento, transpNome, transpIE, transpEndereco, transpMunicipio, transpUF, placa, placaUF, rntc;
    // The volumes added up: count and weights summed, kind, brand and numbering of the first.
    QString qVol, esp, marca, nVol, pesoL, pesoB;
    // cobr
    QString nFat, vOrigFat, vDescFat, vLiqFat;
    std::vector<DuplicataImpressa> duplicatas;
    // pag
    std::vector<PagamentoImpresso> pagamentos;
    QString vTroco;
    // infAdic
    QString infAdFisco, infCpl;
    // protNFe
    QString nProt, dhRecbto, cStatProtocolo;
    // infNFeSupl (NFC-e)
    QString qrCode, urlChave;

    bool homologacao() const { return tpAmb == QLatin1String("2"); }
};

// Reads the document; throws fiscal::DocumentoAuxiliarError in Portuguese when the text is not XML or is not an
// NF-e (no infNFe with a 44-digit key).
NotaImpressa leNotaImpressa(const QByteArray &xml);
// The same for the printed document of one model, "55" (NF-e, the DANFE) or "65" (NFC-e, the DANFCE): a note of the
// other model raises DocumentoAuxiliarError naming the document that is its own.
NotaImpressa leNotaImpressa(const QByteArray &xml, const QString &modelo);

// Numbers of the XML ("1234.5") in the Brazilian way: thousands with a dot, `casas` decimals after a comma;
// an empty text stays empty. `ate` > `casas` keeps up to that many decimals that the XML has (trailing zeros
// dropped down to `casas`).
QString numeroBr(const QString &valor, int casas = 2, int ate = -1);
// "2026-01-15T10:30:00-03:00" as "15/01/2026", and its time "10:30:00".
QString dataBr(const QString &dataHora);
QString horaBr(const QString &dataHora);
// A CNPJ (14 digits) as "12.345.678/0001-90", a CPF (11) as "123.456.789-09", another text as it came.
QString documentoBr(const QString &documento);
// A CEP (8 digits) as "01310-100".
QString cepBr(const QString &cep);
// The contingency name of the issue form tpEmis ("2" FS, "4" EPEC, "5" FS-DA, "6" SVC-AN, "7" SVC-RS,
// "9" OFF-LINE); empty for the normal issue.
QString contingenciaDoTipoEmissao(const QString &tpEmis);

} // namespace korva::fiscalprint
