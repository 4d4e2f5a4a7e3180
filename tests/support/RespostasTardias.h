#pragma once

#include <QString>

namespace korva::test {

// The late answers an authorised document may still get, from the authority or the document-manager server:
// a batch still in processing, the duplicate the second of two consoles gets, rejections, an uncatalogued
// error; with the situation each would give a document still in processing (letter and name).
struct RespostaTardia
{
    const char *cStat;
    const char *motivo;
    const char *letra;
    const char *para;
};

inline constexpr RespostaTardia kRespostasTardias[] = {
    {"105", "Lote em processamento", "P", "Processamento"},
    {"204", "Rejeicao: Duplicidade de NF-e", "P", "Processamento"},
    {"217", "Rejeicao: NF-e nao consta na base de dados da SEFAZ", "D", "Digitação"},
    {"539", "Rejeicao: Duplicidade de NF-e, com diferenca na Chave de Acesso", "D", "Digitação"},
    {"999", "Rejeicao: Erro nao catalogado", "D", "Digitação"},
};

// The console's line for a late answer on the authorised document `documento` ("NF-e", "CT-e", "MDF-e") `id`.
inline QString linhaRespostaTardia(const char *documento, int id, const RespostaTardia &r)
{
    return QString::fromUtf8("%1 %2 permanece em Autorizada (A): a mudança para %3 (%4) não é permitida.")
        .arg(QString::fromUtf8(documento))
        .arg(id)
        .arg(QString::fromUtf8(r.para), QString::fromUtf8(r.letra));
}

// A late "authorised" (100) for a document authorised already: without a protocol, and with another protocol
// than the one it keeps (an answer for another send of the same key).
struct AutorizacaoTardia
{
    const char *protocolo; // empty: the answer carries none
    const char *comoDita;  // how the console's line names it
};

inline constexpr AutorizacaoTardia kAutorizacoesTardias[] = {
    {"", "sem protocolo"},
    {"135269999999999", "protocolo 135269999999999"},
};

// The console's line for a late authorisation of the document `documento` `id` that keeps `protocolo`.
inline QString linhaAutorizacaoTardia(const char *documento, int id, const QString &protocolo, const AutorizacaoTardia &r)
{
    return QString::fromUtf8("%1 %2 já está Autorizada (A) com o protocolo %3: a autorização recebida depois (%4) não foi gravada; "
                             "ficam o protocolo, a data e o XML guardados.")
        .arg(QString::fromUtf8(documento))
        .arg(id)
        .arg(protocolo, QString::fromUtf8(r.comoDita));
}

} // namespace korva::test
