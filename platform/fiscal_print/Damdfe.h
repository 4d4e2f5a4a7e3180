#pragma once

#include "platform/fiscal/DocumentosAuxiliares.h"
#include "platform/fiscal_print/DocumentoTransporte.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace korva::fiscalprint {

// The DAMDFE: the printed MDF-e (portrait A4, road modal), drawn from the authorised mdfeProc or the signed
// MDFe (layout 3.00): the issuer, the QR code of the consultation (infMDFeSupl/qrCodMDFe), the numbers, the
// key's Code 128 and its groups of four, the authorisation protocol, the totals (count of CT-e and NF-e,
// weight, value), the vehicles and drivers, the loading towns and the route, the unloading towns each with
// its documents, the observations and seals; the homologation, cancelled and contingency marks. The
// documents' lines (a town's heading counts as one) fill LinhasPrimeiraPagina on the first page and
// LinhasPorContinuacao on each continuation page, which repeats the issuer, QR code and key block.

inline constexpr int LinhasPrimeiraPagina = 30;
inline constexpr int LinhasPorContinuacao = 52;

struct DocumentoDescarga
{
    QString tipo;  // "CT-e", "NF-e", "MDF-e"
    QString chave; // in groups of four
};

struct MunicipioDescarga
{
    QString municipio; // "5002704 - CAMPO GRANDE"
    std::vector<DocumentoDescarga> documentos;
};

struct VeiculoMdfe
{
    QString placa;
    QString tipo; // "TRAÇÃO", "REBOQUE"
    QString uf;
    QString rntrc;
};

struct CondutorMdfe
{
    QString cpf;
    QString nome;
};

struct DadosDamdfe
{
    QString chave;
    QString serie;
    QString numero;
    QString emissao;
    QString protocolo;
    QString dataAutorizacao;
    QString qrCode;
    QString ufCarregamento;
    QString ufDescarregamento;
    Participante emitente;
    QString modal;          // "RODOVIÁRIO"
    QString quantidadeCte;
    QString quantidadeNfe;
    QString quantidadeMdfe;
    QString pesoRotulo;     // "PESO TOTAL (KG)" or "PESO TOTAL (TON)"
    QString peso;
    QString valorCarga;
    QString rntrc;
    std::vector<VeiculoMdfe> veiculos;
    std::vector<CondutorMdfe> condutores;
    QStringList municipiosCarregamento;
    QString percurso;       // "PR / MS"
    std::vector<MunicipioDescarga> descargas;
    QStringList observacoes;
    MarcasDocumento marcas;
};

// Reads the MDF-e; a text that is not an MDF-e 3.00 (mdfeProc or MDFe) raises fiscal::DocumentoAuxiliarError.
DadosDamdfe leDamdfe(const QByteArray &xml);

// The DAMDFE's pages (for checks of what each page holds), with the consultation address printed under the key
// (the national portal's when `urlConsulta` is empty), and its PDF. The QR code is the MDF-e's own; the PDF of an
// MDF-e without one gets the address of the settings (`urlQrCode`) with its key and environment.
FolhaDocumento desenhaDamdfe(const DadosDamdfe &dados, const QImage &logo, const QString &urlConsulta);
QByteArray geraDamdfe(const QByteArray &xml, const fiscal::OpcoesDocumentoAuxiliar &opcoes);

} // namespace korva::fiscalprint
