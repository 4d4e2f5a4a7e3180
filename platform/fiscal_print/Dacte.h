#pragma once

#include "platform/fiscal/DocumentosAuxiliares.h"
#include "platform/fiscal_print/DocumentoTransporte.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace korva::fiscalprint {

// The DACTE: the printed CT-e (portrait A4, road modal), drawn from the authorised cteProc or the signed CTe
// (layout 4.00): the receipt stub, the issuer, the key's Code 128 and its groups of four, the authorisation
// protocol, the CT-e's type, service, taker and modal, the five parties, the cargo, the freight components,
// the ICMS, the documents carried, the observations and the road-modal data; the homologation, cancelled
// and contingency marks. The documents carried fill two columns: DocumentosPrimeiraPagina on the first
// page and DocumentosPorContinuacao on each continuation page, which repeats the issuer and key block.

inline constexpr int DocumentosPrimeiraPagina = 20;  // 10 rows of two
inline constexpr int DocumentosPorContinuacao = 128; // 64 rows of two

struct DocumentoOriginario
{
    QString tipo;        // "NF-E", "NF", "OUTROS"
    QString documento;   // the NF-e's key in groups of four, the issuer's CNPJ of a paper invoice, a description
    QString serieNumero; // "1/90215"
};

struct ValorRotulado
{
    QString rotulo;
    QString valor;
};

struct DadosDacte
{
    QString chave;
    QString serie;
    QString numero;
    QString emissao;     // "10/03/2026 08:30:00"
    QString protocolo;   // "141260000123456 - 10/03/2026 08:31:12"; empty for a signed CT-e not yet authorised
    QString qrCode;      // infCTeSupl/qrCodCTe, when the CT-e carries it
    QString tipoCte;     // "NORMAL", "COMPLEMENTO DE VALORES", ...
    QString tipoServico; // "NORMAL", "SUBCONTRATAÇÃO", ...
    QString tomadorPapel; // "REMETENTE", ..., "OUTROS"
    QString modal;       // "RODOVIÁRIO", ...
    QString cfopNatureza;
    QString inicio;      // "CASCAVEL - PR"
    QString termino;
    Participante emitente, remetente, expedidor, recebedor, destinatario, tomador;
    QString produtoPredominante;
    QString outrasCaracteristicas;
    QString valorCarga;
    std::vector<ValorRotulado> quantidades; // "PESO BRUTO (KG)" -> "24.500,0000"
    std::vector<ValorRotulado> componentes; // "FRETE PESO" -> "4.200,00"
    QString valorTotal;
    QString valorReceber;
    QString situacaoTributaria; // "00 - TRIBUTAÇÃO NORMAL DO ICMS"
    QString baseCalculo, aliquota, valorIcms, reducaoBase, icmsSt;
    std::vector<DocumentoOriginario> documentos;
    QStringList observacoes;
    QString rntrc;
    MarcasDocumento marcas;
};

// Reads the CT-e; a text that is not a CT-e 4.00 (cteProc or CTe) raises fiscal::DocumentoAuxiliarError.
DadosDacte leDacte(const QByteArray &xml);

// The DACTE's pages (for checks of what each page holds) and its PDF.
FolhaDocumento desenhaDacte(const DadosDacte &dados, const QImage &logo);
QByteArray geraDacte(const QByteArray &xml, const fiscal::OpcoesDocumentoAuxiliar &opcoes);

} // namespace korva::fiscalprint
